#pragma once
// A scene, its environment and a play session over it, run frame by frame as the frame loop
// does, with what the frames printed captured.

#include <string>
#include <vector>

#include "ScriptFixture.h"
#include "scene/SceneFile.h"
#include "sim/PlaySession.h"

struct PlayWorld {
    // Runs one frame per entry, each that many seconds long.
    std::string Frames(const std::vector<float>& deltaTimes)
    {
        LmfTest::StdoutCapture capture;
        for (const float deltaTime : deltaTimes)
            session.RunFrame(scene, environment, deltaTime, {});
        return capture.Finish();
    }

    std::string Frames(int count, float deltaTime = 1.0f / 60.0f)
    {
        return Frames(std::vector<float>(static_cast<std::size_t>(count), deltaTime));
    }

    LmfTest::TempDir dir;
    Lmf::Scene scene;
    Lmf::EnvironmentSettings environment;
    Lmf::PlaySession session;
};
