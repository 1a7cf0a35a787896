/*
 * Turns source text into files in the temporary folder, ties them to entities, and steps one
 * engine over the scene. Because the engine is shared, Lua globals outlast a frame and can be read
 * from another scene. Output is collected by capturing standard output around the updates.
 */
#include "ScriptFixture.h"

#include <random>
#include <sstream>

using namespace Lmf;

// The lambdas look in the sets at call time, so a test may change held keys between frames.
ScriptFixture::ScriptFixture(ScriptLimits limits)
    : engine(limits)
    , input{[this](std::string_view name) { return heldKeys.count(name) > 0; },
            [this](std::string_view name) { return pressedKeys.count(name) > 0; },
            [this](std::string_view name) { return heldButtons.count(name) > 0; }}
{
}

std::string ScriptFixture::Script(const std::string& name, const std::string& source)
{
    return dir.Write(name, source).string();
}

EntityHandle ScriptFixture::AddScripted(const std::string& path, glm::vec3 position)
{
    const EntityHandle e = scene.create();
    scene.emplace<TransformComponent>(e, position);
    scene.emplace<ScriptComponent>(e, path);
    return e;
}

void ScriptFixture::Frames(int count, float deltaTime)
{
    for (int i = 0; i < count; ++i) {
        scene.view<ScriptComponent>().each([](EntityHandle, ScriptComponent& script) { script.active = true; });
        engine.Update(scene, deltaTime, input);
        // A press lasts one frame: with a count of 3, only the first update sees it.
        pressedKeys.clear();
    }
}

std::string ScriptFixture::CapturedFrames(int count, float deltaTime)
{
    LmfTest::StdoutCapture capture;
    Frames(count, deltaTime);
    return capture.Finish();
}

std::string ScriptFixture::Global(const std::string& name)
{
    // A separate scene keeps the test's own scripts from running again and changing the global
    // being read.
    Scene probe;
    const EntityHandle e = probe.create();
    probe.emplace<TransformComponent>(e);
    probe.emplace<ScriptComponent>(e, Script("probe-" + name + ".lua", "print(" + name + ")"), true);
    LmfTest::StdoutCapture capture;
    engine.Update(probe, 0.0f, input);
    return capture.Finish();
}

int CountLinesStartingWith(const std::string& text, const std::string& prefix)
{
    std::istringstream lines(text);
    int count = 0;
    // Searching back from position 0 matches only at the line's start; each match adds 1.
    for (std::string line; std::getline(lines, line);)
        count += line.rfind(prefix, 0) == 0;
    return count;
}

std::string RandomBytes(std::size_t count, unsigned seed)
{
    std::mt19937 generator(seed);
    std::string bytes(count, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(generator() & 0xFF);
    return bytes;
}
