// The demo's Pong played frame by frame in a play session, as PLAY runs it, with the keys held
// by the test: paddles on their keys, the ball returned by a paddle in its way, points for the
// side that did not miss, the win at 5 and R starting afresh.

#include <set>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "GeneratedDemo.h"
#include "scene/Components.h"
#include "scene/EnvironmentFile.h"
#include "sim/PlaySession.h"

using namespace Lmf;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class PongTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::current_path(LmfTest::GeneratedDemo());
        const FileResult loaded = LoadSceneAndEnvironment(scene, environment, "assets/scenes/Pong.json");
        ASSERT_TRUE(loaded.ok) << loaded.error;
        session.Start(scene, environment);
    }
    void TearDown() override { std::filesystem::current_path(startFolder); }

    // One frame with these script key names held; R, when held, counts as pressed too.
    void Frame(const std::set<std::string, std::less<>>& held = {})
    {
        const KeyQuery down = [&](std::string_view name) { return held.count(name) > 0; };
        session.RunFrame(scene, environment, kFrame, {down, down, [](std::string_view) { return false; }, {}});
    }
    // Runs frames until done() or the seconds of play run out; whether done() held.
    template <typename Done>
    bool PlayUntil(Done done, float seconds, const std::set<std::string, std::less<>>& held = {})
    {
        for (float time = 0.0f; time < seconds; time += kFrame) {
            Frame(held);
            if (done())
                return true;
        }
        return false;
    }

    EntityHandle Find(const std::string& tag)
    {
        for (const EntityHandle entity : scene.view<TagComponent>().entities())
            if (scene.get<TagComponent>(entity).tag == tag)
                return entity;
        ADD_FAILURE() << "no entity " << tag;
        return {};
    }
    glm::vec3 Position(const std::string& tag) { return scene.get<TransformComponent>(Find(tag)).position; }
    glm::vec3 Velocity(const std::string& tag) { return scene.get<RigidBodyComponent>(Find(tag)).velocity; }
    bool Shows(const std::string& text)
    {
        for (const ScreenText& shown : session.Texts())
            if (shown.text == text)
                return true;
        return false;
    }

    const std::filesystem::path startFolder = std::filesystem::current_path();
    Scene scene;
    EnvironmentSettings environment;
    PlaySession session;
};

TEST_F(PongTest, EachPaddleFollowsItsOwnKeysAndStopsAtTheWall)
{
    const struct {
        const char* key;
        const char* moved;
        const char* still;
        float direction;
    } rows[] = {{"W", "Left Paddle", "Right Paddle", 1},
                {"S", "Left Paddle", "Right Paddle", -1},
                {"UP", "Right Paddle", "Left Paddle", 1},
                {"DOWN", "Right Paddle", "Left Paddle", -1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        for (int frame = 0; frame < 15; ++frame) // a quarter of a second at 9 units a second
            Frame({row.key});
        EXPECT_NEAR(Position(row.moved).y, row.direction * 2.25f, 0.01f);
        for (int frame = 0; frame < 60; ++frame)
            Frame({row.key});
        EXPECT_FLOAT_EQ(Position(row.moved).y, row.direction * 4.25f) << "the paddle's edge at the wall";
        EXPECT_EQ(Position(row.still).y, 0.0f);
        Frame({"R"});
        Frame();
        EXPECT_EQ(Position(row.moved).y, 0.0f) << "R puts the paddles back";
    }
}

TEST_F(PongTest, APaddleInTheWaySendsTheBallBackFasterAndAMissIsAPoint)
{
    // The first serve goes left and down, to about y = -3 at the paddle: the paddle waits at
    // the bottom, the ball hits it above its middle.
    for (int frame = 0; frame < 60; ++frame)
        Frame({"S"});
    LmfTest::StdoutCapture capture;
    ASSERT_TRUE(PlayUntil([&] { return Velocity("Ball").x > 0.0f; }, 5.0f));
    EXPECT_GT(Position("Ball").x, -9.0f);
    EXPECT_FLOAT_EQ(Velocity("Ball").x, 7.5f) << "each hit speeds the ball up";
    EXPECT_GT(Velocity("Ball").y, 0.0f) << "a hit above the paddle's middle goes upward";

    // The ball flies up and right, off the top wall with no script (Bounce 1); the right paddle
    // goes down out of its way.
    const float upward = Velocity("Ball").y;
    ASSERT_TRUE(PlayUntil([&] { return Velocity("Ball").y < 0.0f; }, 5.0f, {"DOWN"}));
    EXPECT_GT(Position("Ball").y, 4.5f);
    EXPECT_FLOAT_EQ(Velocity("Ball").y, -upward);
    ASSERT_TRUE(PlayUntil([&] { return Shows("1     0"); }, 10.0f, {"DOWN"}));
    EXPECT_EQ(capture.Finish(), "[LUA] Point for left: 1 - 0\n");
    EXPECT_EQ(Position("Ball"), glm::vec3(0.0f)) << "back in the middle for the serve";
}

TEST_F(PongTest, IdlePlayersLoseEveryServeUntilFiveThenRStartsAfresh)
{
    LmfTest::StdoutCapture capture;
    ASSERT_TRUE(PlayUntil([&] { return Shows("RIGHT PLAYER WINS!"); }, 60.0f));
    EXPECT_EQ(capture.Finish(),
              "[LUA] New game: first to 5 points wins\n"
              "[LUA] Point for right: 0 - 1\n[LUA] Point for right: 0 - 2\n[LUA] Point for right: 0 - 3\n"
              "[LUA] Point for right: 0 - 4\n[LUA] Point for right: 0 - 5\n");
    EXPECT_TRUE(Shows("0     5"));

    // Game over: the ball waits in the middle for good.
    for (int frame = 0; frame < 180; ++frame)
        Frame();
    EXPECT_EQ(Position("Ball"), glm::vec3(0.0f));
    EXPECT_TRUE(Shows("Press R to play again"));

    Frame({"R"});
    LmfTest::StdoutCapture restarted;
    Frame();
    EXPECT_EQ(restarted.Finish(), "[LUA] New game: first to 5 points wins\n");
    EXPECT_TRUE(Shows("0     0"));
    EXPECT_FALSE(Shows("RIGHT PLAYER WINS!"));
    EXPECT_TRUE(PlayUntil([&] { return Position("Ball").x != 0.0f; }, 2.0f)) << "a new serve";
}

} // namespace
