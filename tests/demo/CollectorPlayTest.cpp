// Collector's scene and scripts as a play run drives them, without a window: the generated demo
// is the working folder, keys are answered from a set of names, and no line a script prints
// may be an error.

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "GeneratedDemo.h"
#include "scene/Components.h"
#include "scene/EnvironmentFile.h"
#include "scene/SceneFile.h"
#include "sim/PlaySession.h"

using namespace Lmf;

namespace {

constexpr float kFrame = 1.0f / 30.0f;

class CollectorPlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::filesystem::current_path(LmfTest::GeneratedDemo());
        const FileResult loaded = LoadSceneAndEnvironment(scene, environment, "assets/scenes/Collector.json");
        ASSERT_TRUE(loaded.ok) << loaded.error;
    }
    void TearDown() override
    {
        std::filesystem::current_path(startFolder);
        unsetenv("SDL_AUDIODRIVER");
    }

    // Plays for `seconds` with `held` keys down (and `pressed` going down in the first frame), or
    // until a printed line holds `until`; returns what the scripts printed.
    std::string Play(float seconds, std::set<std::string> held = {}, std::set<std::string> pressed = {},
                     const std::string& until = "")
    {
        ScriptInput input;
        input.keyDown = [&](std::string_view name) { return held.contains(std::string(name)); };
        input.keyPressed = [&](std::string_view name) { return pressed.contains(std::string(name)); };
        input.mouseDown = [](std::string_view) { return false; };
        std::string output;
        for (float time = 0.0f; time < seconds; time += kFrame) {
            LmfTest::StdoutCapture capture;
            session.RunFrame(scene, environment, kFrame, input);
            output += capture.Finish();
            pressed.clear();
            if (!until.empty() && output.find(until) != std::string::npos)
                break;
        }
        for (const char* failure : {"[LUA ERR]", "[LUA EXEC ERR]", "[LUA RUNTIME]", "Failed to play sound"})
            EXPECT_EQ(output.find(failure), std::string::npos) << output;
        return output;
    }

    std::vector<glm::vec3> Positions(const std::string& tag)
    {
        std::vector<glm::vec3> found;
        scene.view<TagComponent, TransformComponent>().each(
            [&](EntityHandle, const TagComponent& t, const TransformComponent& transform) {
                if (t.tag == tag)
                    found.push_back(transform.position);
            });
        return found;
    }
    glm::vec3 Player() { return Positions("Player").at(0); }

    const std::filesystem::path startFolder = std::filesystem::current_path();
    Scene scene;
    EnvironmentSettings environment;
    PlaySession session;
};

TEST_F(CollectorPlay, GemsComeEveryTwoSecondsTheFirstBesideThePlayerACatchEndsTheRoundAndRRestartsIt)
{
    session.Start(scene, environment);
    const glm::vec3 start = Player();
    const std::vector<glm::vec3> corners = Positions("Enemy");
    EXPECT_NE(Play(1.9f).find("[LUA] Collector: collect the gems"), std::string::npos);
    EXPECT_TRUE(Positions("Gem").empty());
    Play(0.2f);
    ASSERT_EQ(Positions("Gem").size(), 1u);
    const glm::vec3 gem = Positions("Gem").at(0);
    EXPECT_NEAR(gem.z, start.z, 0.01f);
    EXPECT_GT(gem.x, start.x + 1.0f);
    EXPECT_EQ(Positions("Enemy"), corners); // asleep until the first gem is taken

    // D runs the player right at five units a second, over the gem; the enemies wake and come.
    EXPECT_NE(Play(1.0f, {"D"}).find("[LUA] Gem collected, score 1\n"), std::string::npos);
    EXPECT_NEAR(Player().x, start.x + 5.0f, 0.2f);
    EXPECT_EQ(Player().z, start.z);
    const auto gems = Positions("Gem");
    EXPECT_TRUE(std::none_of(gems.begin(), gems.end(), [&](glm::vec3 g) { return g.x == gem.x && g.z == gem.z; }));
    for (std::size_t i = 0; i < corners.size(); ++i)
        EXPECT_LT(glm::distance(Positions("Enemy").at(i), Player()), glm::distance(corners[i], Player()) - 0.1f);

    // Standing still, the player is caught well within the round; then nothing moves.
    const std::string caught = Play(50.0f, {}, {}, "GAME OVER");
    EXPECT_NE(caught.find("[LUA] GAME OVER: caught, score 1\n"), std::string::npos) << caught;
    EXPECT_LE(Positions("Gem").size(), 12u);
    Play(0.1f);
    const std::vector<glm::vec3> enemies = Positions("Enemy");
    const glm::vec3 stopped = Player();
    EXPECT_EQ(Play(1.0f, {"A"}), "");
    EXPECT_EQ(Positions("Enemy"), enemies);
    EXPECT_EQ(Player(), stopped);

    // R starts the round again, from the scene as PLAY found it.
    EXPECT_NE(Play(0.1f, {}, {"R"}).find("[LUA] Collector: collect the gems"), std::string::npos);
    EXPECT_EQ(Player(), start);
    EXPECT_TRUE(Positions("Gem").empty());
}

// Without enemies the round runs its whole minute, and the walls hold the player in.
TEST_F(CollectorPlay, WithoutEnemiesTheTimeRunsOutAndTheWallsHoldThePlayerIn)
{
    std::vector<EntityHandle> enemies;
    scene.view<TagComponent>().each([&](EntityHandle e, const TagComponent& t) {
        if (t.tag == "Enemy")
            enemies.push_back(e);
    });
    ASSERT_EQ(enemies.size(), 2u);
    for (const EntityHandle e : enemies)
        scene.destroy(e);
    session.Start(scene, environment);

    Play(5.0f, {"A", "W"}); // into the north-west corner; the floor inside the walls ends at -14 and -9
    EXPECT_NEAR(Player().x, -13.5f, 0.2f);
    EXPECT_NEAR(Player().z, -8.5f, 0.2f);
    EXPECT_EQ(Play(54.8f).find("GAME OVER"), std::string::npos);
    EXPECT_NE(Play(0.3f).find("[LUA] GAME OVER: time is up"), std::string::npos);
}

} // namespace
