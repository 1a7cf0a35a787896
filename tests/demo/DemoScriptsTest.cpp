// The example scripts as the engine runs them: through the script engine, with keys answered
// by the names the application knows, in one Lua state shared by every script, from the demo
// folder as the working folder.

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "GeneratedDemo.h"
#include "app/ScriptKeys.h"
#include "scene/Components.h"
#include "sim/ScriptEngine.h"

using namespace Lmf;

namespace {

class DemoScriptsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_AUDIODRIVER", "dummy", 1); // plays, silently
        std::filesystem::current_path(LmfTest::GeneratedDemo());
    }
    void TearDown() override
    {
        std::filesystem::current_path(startFolder);
        unsetenv("SDL_AUDIODRIVER");
    }

    // An entity running the script, with a model that has the demo character's animations.
    EntityHandle Add(const std::string& script, glm::vec3 position)
    {
        const EntityHandle e = scene.create();
        scene.emplace<TransformComponent>(e, position);
        scene.emplace<ScriptComponent>(e, script);
        scene.emplace<MeshComponent>(e).animationNames = {"Idle", "Walk", "Wave"};
        return e;
    }
    // One play-mode frame; returns what the scripts printed, which must hold no error.
    std::string Frame(float dt)
    {
        scene.view<ScriptComponent>().each([](EntityHandle, ScriptComponent& script) { script.active = true; });
        LmfTest::StdoutCapture capture;
        engine.Update(scene, dt, {keys});
        const std::string output = capture.Finish();
        for (const char* failure : {"[LUA ERR]", "[LUA EXEC ERR]", "[LUA RUNTIME]", "Failed to play sound"})
            EXPECT_EQ(output.find(failure), std::string::npos) << output;
        return output;
    }
    // The animation "PlayAnim" started on the entity since the last look, or "" for none.
    std::string Started(EntityHandle e)
    {
        MeshComponent& mesh = scene.get<MeshComponent>(e);
        const bool started = mesh.playing;
        mesh.playing = false;
        return started ? mesh.animationNames.at(static_cast<std::size_t>(mesh.animationIndex)) : "";
    }
    glm::vec3 PositionOf(EntityHandle e) { return scene.get<TransformComponent>(e).position; }

    const std::filesystem::path startFolder = std::filesystem::current_path();
    Scene scene;
    ScriptEngine engine;
    std::set<int> held; // GLFW keys
    const KeyQuery keys = ScriptKeyQuery([this](int key) { return held.count(key) > 0; });
};

TEST_F(DemoScriptsTest, PlayerWalksWithKeysAndSwitchesAnimationOnlyOnChange)
{
    const EntityHandle player = Add("assets/scripts/player.lua", {1, 0, 2});
    std::vector<std::string> animations;
    const auto frame = [&](float dt) {
        Frame(dt);
        if (const std::string name = Started(player); !name.empty())
            animations.push_back(name);
    };
    frame(0.1f);
    EXPECT_EQ(PositionOf(player), glm::vec3(1, 0, 2));

    held = {GLFW_KEY_W};
    for (int i = 0; i < 10; ++i)
        frame(0.1f);
    EXPECT_NEAR(PositionOf(player).z, 2.0f - 3.0f, 1e-4f); // three units a second, away from the camera
    EXPECT_FLOAT_EQ(PositionOf(player).x, 1.0f);

    held = {GLFW_KEY_D, GLFW_KEY_S};
    const glm::vec3 before = PositionOf(player);
    frame(0.1f);
    EXPECT_NEAR(glm::length(PositionOf(player) - before), 0.3f, 1e-4f); // diagonals are not faster
    EXPECT_GT(PositionOf(player).x, before.x);
    EXPECT_GT(PositionOf(player).z, before.z);

    held.clear();
    frame(0.1f);
    EXPECT_EQ(animations, (std::vector<std::string>{"Idle", "Walk", "Idle"}));
}

// Each player keeps its own key state: two of them each jump once per press.
TEST_F(DemoScriptsTest, PlayerJumpsWithASoundOncePerPress)
{
    Add("assets/scripts/player.lua", {0, 0, 0});
    Add("assets/scripts/player.lua", {4, 0, 0});
    int jumps = 0, otherJumps = 0;
    for (const bool space : {true, true, true, false, true}) {
        held = space ? std::set<int>{GLFW_KEY_SPACE} : std::set<int>{};
        const std::string output = Frame(0.016f);
        jumps += output.find("[LUA] jump at x = 0.0, z = 0.0\n") != std::string::npos;
        otherJumps += output.find("[LUA] jump at x = 4.0, z = 0.0\n") != std::string::npos;
    }
    EXPECT_EQ(jumps, 2); // and the sound file was found and played each time: no failure line
    EXPECT_EQ(otherJumps, 2);
}

// Two entities share the script and its globals, yet each bobs about its own height, even one
// right above the other.
TEST_F(DemoScriptsTest, BobbingKeepsEachEntityAroundItsStartingHeight)
{
    const EntityHandle a = Add("assets/scripts/bob.lua", {-3, 1.2f, 2.5f});
    const EntityHandle b = Add("assets/scripts/bob.lua", {-3, 5, 2.5f});
    float lowest = PositionOf(a).y, highest = PositionOf(a).y;
    for (int frame = 0; frame < 200; ++frame) {
        Frame(0.02f);
        lowest = std::min(lowest, PositionOf(a).y);
        highest = std::max(highest, PositionOf(a).y);
        ASSERT_NEAR(PositionOf(a).y, 1.2f, 0.31f);
        ASSERT_NEAR(PositionOf(b).y, 5.0f, 0.31f);
    }
    EXPECT_EQ(PositionOf(a).x, -3.0f);
    EXPECT_EQ(PositionOf(a).z, 2.5f);
    EXPECT_GT(highest - lowest, 0.5f); // it does move

    // With the player's script running beside them, bob.lua still brings its own OnUpdate
    // (the player's would leave the height as it is).
    Add("assets/scripts/player.lua", {0, 0, 0});
    const float bBefore = PositionOf(b).y;
    Frame(0.02f);
    EXPECT_NE(PositionOf(b).y, bBefore);
}

} // namespace
