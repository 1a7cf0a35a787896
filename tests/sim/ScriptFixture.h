#pragma once
// A script engine with a real Lua state, script files in a temporary folder, and input that
// answers from sets of key and button names instead of a window.

#include <set>
#include <string>

#include <glm/glm.hpp>

#include "support/TestSupport.h"
#include "scene/Components.h"
#include "sim/ScriptEngine.h"

// Lines of text that begin with prefix.
int CountLinesStartingWith(const std::string& text, const std::string& prefix);
// Bytes of noise, the same for the same seed.
std::string RandomBytes(std::size_t count, unsigned seed);

class ScriptFixture : public ::testing::Test {
protected:
    explicit ScriptFixture(Lmf::ScriptLimits limits = {});

    // Writes a script file and returns its path.
    std::string Script(const std::string& name, const std::string& source);
    // An entity with a transform at position and a script component for path.
    Lmf::EntityHandle AddScripted(const std::string& path, glm::vec3 position = glm::vec3(0.0f));
    // Runs play-mode frames: scripts activated, then the dispatch.
    void Frames(int count, float deltaTime = 0.016f);
    // Like Frames, returning what the scripts wrote to standard output.
    std::string CapturedFrames(int count, float deltaTime = 0.016f);
    // The text form of a global, as "print" writes it, read by a script of its own in a
    // scene of its own.
    std::string Global(const std::string& name);
    glm::vec3 PositionOf(Lmf::EntityHandle e) { return scene.get<Lmf::TransformComponent>(e).position; }

    LmfTest::TempDir dir;
    Lmf::Scene scene;
    Lmf::ScriptEngine engine;
    std::set<std::string, std::less<>> heldKeys;
    std::set<std::string, std::less<>> pressedKeys; // emptied after each frame of Frames
    std::set<std::string, std::less<>> heldButtons;
    Lmf::ScriptInput input;
};
