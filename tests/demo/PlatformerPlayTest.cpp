// The platformer demo game played in a PlaySession, as PLAY runs it, by a simple player who
// holds D and presses SPACE at chosen places: at a steady and at a slow frame rate the level can
// be finished, a pit puts the player back at the start, and the win restarts the level.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "GeneratedDemo.h"
#include "app/ScriptKeys.h"
#include "scene/Components.h"
#include "scene/EnvironmentFile.h"
#include "sim/PlaySession.h"

using namespace Lmf;

namespace {

struct Pace {
    const char* name;
    float deltaTime;
};

class PlatformerPlay : public ::testing::TestWithParam<Pace> {
protected:
    void SetUp() override
    {
        setenv("SDL_AUDIODRIVER", "dummy", 1); // the jump sound plays, silently
        std::filesystem::current_path(LmfTest::GeneratedDemo());
        ASSERT_TRUE(LoadSceneAndEnvironment(scene, environment, "assets/scenes/Platformer.json").ok);
        session.Start(scene, environment);
    }
    void TearDown() override
    {
        std::filesystem::current_path(startFolder);
        unsetenv("SDL_AUDIODRIVER");
    }

    // One frame with D held and SPACE pressed when jumpHere says so for the player's x; what the
    // scripts print must hold no error.
    void Frame(const std::function<bool(float)>& jumpHere)
    {
        const bool jump = jumpHere(Player().x);
        const auto held = [&](int key) { return key == GLFW_KEY_D || (jump && key == GLFW_KEY_SPACE); };
        const auto pressed = [&](int key) { return jump && key == GLFW_KEY_SPACE; };
        LmfTest::StdoutCapture capture;
        session.RunFrame(scene, environment, GetParam().deltaTime,
                         {ScriptKeyQuery(held), ScriptKeyQuery(pressed), ScriptKeyQuery([](int) { return false; })});
        const std::string output = capture.Finish();
        for (const char* failure : {"[LUA ERR]", "[LUA EXEC ERR]", "[LUA RUNTIME]", "Failed to play sound"})
            ASSERT_EQ(output.find(failure), std::string::npos) << output;
    }
    // Runs frames for at most `seconds` of game time until done() holds.
    bool PlayUntil(const std::function<bool(float)>& jumpHere, const std::function<bool()>& done, float seconds)
    {
        for (float time = 0.0f; time < seconds; time += GetParam().deltaTime) {
            Frame(jumpHere);
            if (HasFatalFailure() || done())
                return !HasFatalFailure();
        }
        return false;
    }

    glm::vec3 PositionOf(const std::string& wanted)
    {
        glm::vec3 position(0.0f);
        scene.view<TagComponent, TransformComponent>().each(
            [&](EntityHandle, const TagComponent& tag, const TransformComponent& transform) {
                if (tag.tag == wanted)
                    position = transform.position;
            });
        return position;
    }
    glm::vec3 Player() { return PositionOf("Player"); }
    int Coins()
    {
        int count = 0;
        scene.view<TagComponent>().each([&](EntityHandle, const TagComponent& tag) { count += tag.tag == "Coin"; });
        return count;
    }
    bool CoinAt(float x)
    {
        bool found = false;
        scene.view<TagComponent, TransformComponent>().each(
            [&](EntityHandle, const TagComponent& tag, const TransformComponent& transform) {
                found = found || (tag.tag == "Coin" && transform.position.x == x);
            });
        return found;
    }
    bool Shows(const std::string& text)
    {
        const auto& texts = session.Texts();
        return std::any_of(texts.begin(), texts.end(), [&](const ScreenText& t) { return t.text == text; });
    }

    const std::filesystem::path startFolder = std::filesystem::current_path();
    Scene scene;
    EnvironmentSettings environment;
    PlaySession session;
};

// Jumps over the first pit and the second, onto nothing else: the platforms above are passed under.
bool OverThePits(float x) { return (x > 10.5f && x < 11.5f) || (x > 22.5f && x < 23.5f); }
bool Never(float) { return false; }

TEST_P(PlatformerPlay, RunningRightWithTwoJumpsReachesTheFlagAndTheWinRestartsTheLevel)
{
    const glm::vec3 start = Player();
    const int coins = Coins();
    ASSERT_TRUE(CoinAt(3.0f));
    ASSERT_TRUE(PlayUntil(OverThePits, [&] { return Shows("You win"); }, 30.0f)) << "stopped at x = " << Player().x;
    EXPECT_GT(Player().x, 38.0f);
    EXPECT_NEAR(PositionOf("Main Camera").x, Player().x + 2.0f, 1.5f); // it followed, a little ahead
    // The first coin lies on the way; which others a jump sweeps up depends on the frame rate.
    EXPECT_FALSE(CoinAt(3.0f));
    EXPECT_LT(Coins(), coins);
    EXPECT_TRUE(Shows("Coins: " + std::to_string(coins - Coins()) + " / 5"));

    // "You win" stays a while, then the level is put back as PLAY found it.
    ASSERT_TRUE(PlayUntil(Never, [&] { return !Shows("You win"); }, 10.0f));
    PlayUntil(Never, [] { return false; }, GetParam().deltaTime); // the new run's first frame
    EXPECT_EQ(Coins(), coins);
    EXPECT_TRUE(Shows("Coins: 0 / 5"));
    EXPECT_EQ(Player(), start); // the restart's first frame sets the run going, physics moves it next

}

// SPACE pressed in every frame: a jump starts only from the ground, so the player rises as high
// as one jump takes it (above the level's highest step, from the ground to the first platform,
// 2.5), never higher.
TEST_P(PlatformerPlay, SpaceJumpsOnlyFromTheGroundAndHighEnoughForEveryStep)
{
    const float rest = Player().y;
    float highest = rest;
    PlayUntil([](float) { return true; }, [&] {
        highest = std::max(highest, Player().y);
        return false;
    }, 1.5f);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_GT(highest - rest, 2.6f);
    EXPECT_LT(highest - rest, 3.5f);
}

TEST_P(PlatformerPlay, APitPutsThePlayerBackAtTheStart)
{
    const glm::vec3 start = Player();
    ASSERT_TRUE(PlayUntil(Never, [&] { return Player().y < -1.0f; }, 10.0f)) << "never fell: x = " << Player().x;
    EXPECT_GT(Player().x, 12.0f); // in the first pit
    ASSERT_TRUE(PlayUntil(Never, [&] { return Player().x < start.x + 1.0f; }, 5.0f)) << "never came back";
    EXPECT_NEAR(Player().y, start.y, 0.5f);
}

// The first frame of a --play run loads every texture, which takes seconds in software GL: a
// player resting on the ground stays on it through a stall of seconds.
TEST_P(PlatformerPlay, AStallOfSecondsLeavesThePlayerOnTheGround)
{
    const glm::vec3 start = Player();
    PlayUntil(Never, [] { return false; }, GetParam().deltaTime);
    LmfTest::StdoutCapture capture;
    session.RunFrame(scene, environment, 3.0f, {ScriptKeyQuery([](int) { return false; }),
                                                ScriptKeyQuery([](int) { return false; }),
                                                ScriptKeyQuery([](int) { return false; })});
    EXPECT_EQ(capture.Finish().find("[LUA"), std::string::npos);
    EXPECT_NEAR(Player().y, start.y, 0.01f);
}

// A frame rate the shared test machines reach, and one of their slow moments.
INSTANTIATE_TEST_SUITE_P(Paces, PlatformerPlay,
                         ::testing::Values(Pace{"At60Fps", 1.0f / 60.0f}, Pace{"At10Fps", 0.1f}),
                         LmfTest::RowName());

} // namespace
