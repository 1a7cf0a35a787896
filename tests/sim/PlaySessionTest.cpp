// A play run as the frame loop drives it: physics, contacts and scripts, then the restart or
// scene switch scripts asked for.

#include <string>

#include "PhysicsBodies.h"
#include "PlayWorld.h"

using namespace Lmf;

namespace {

// PlayWorld's scene, environment, session and script folder become members of the fixture, so each
// test gets its own set.
class PlaySessionTest : public ::testing::Test, public PlayWorld {
protected:
    // The script file is named after the tag, so scripted bodies in one test need different tags.
    // An empty source adds no script component.
    EntityHandle AddBody(const std::string& tag, const Body& body, const std::string& source = "")
    {
        const EntityHandle e = Add(scene, body);
        scene.emplace<TagComponent>(e, tag);
        if (!source.empty())
            scene.emplace<ScriptComponent>(e, dir.Write(tag + ".lua", source).string());
        return e;
    }

};

// Each argument of print comes out with its own [LUA] prefix, so one call gives a line such as
// "[LUA] enter[LUA] Wall[LUA] -1.0".
constexpr char kReporter[] = R"(
function OnContactEnter(self, other, tag, nx, ny, nz) print('enter', tag, nx, ny, nz) end
function OnContactExit(self, other, tag) print('exit', tag, tostring(other:Exists())) end
)";

TEST_F(PlaySessionTest, ABallSentIntoAWallReportsTheContactOnceAndItsEndWhenTheWallGoes)
{
    // The ball covers 6 / 60 = 0.1 a frame. Its face starts at 0.5 and the wall's is at 2.5, so it
    // arrives after about twenty frames.
    AddBody("Ball", {.position = {0, 0, 0}, .useGravity = false},
            std::string(kReporter) + R"(
function OnStart(self) self:SetVelocity(6, 0, 0) end
function OnUpdate(dt, x, y, z, self)
  if #self:GetContacts() > 0 and not self.reported then
    local c = self:GetContacts()[1]
    print('touching', c.tag, c.nx, tostring(c.trigger))
    self.reported = true
    c.entity:Destroy()
  end
  return x, y, z
end)");
    AddBody("Wall", StaticBox({3, 0, 0}, {1, 4, 4}));
    session.Start(scene, environment);

    std::string output;
    // Running frame by frame stops on the frame whose script destroys the wall, which leaves the
    // exit for the next call of Frames. The limit ends the loop if no contact is reported.
    for (int frame = 0; frame < 60 && output.find("touching") == std::string::npos; ++frame)
        output += Frames(1);
    // The normal points from the wall towards the ball, hence -1 on x.
    EXPECT_EQ(CountLinesStartingWith(output, "[LUA] enter[LUA] Wall[LUA] -1.0[LUA] 0.0[LUA] 0.0"), 1) << output;
    EXPECT_EQ(CountLinesStartingWith(output, "[LUA] touching[LUA] Wall[LUA] -1.0[LUA] false"), 1) << output;
    output = Frames(2);
    // The whole output of two frames is compared, so a second exit or a new enter would fail here.
    EXPECT_EQ(output, "[LUA] exit[LUA] Wall[LUA] false\n");
}

TEST_F(PlaySessionTest, ABodyRestingOnTheFloorStaysInOneContactAtAnyFrameRate)
{
    // Ninety frames last 0.625, 1.5 and 6 seconds at these rates, and one frame's fall from rest
    // ranges from about 0.0005 to 0.044. The contact has to hold across that whole range.
    for (const float deltaTime : {1.0f / 144.0f, 1.0f / 60.0f, 1.0f / 15.0f}) {
        SCOPED_TRACE(deltaTime);
        scene.clear();
        // The bottom is at 0.75 - 0.5 = 0.25, exactly the top of the floor.
        AddBody("Crate", {.position = {0, 0.75f, 0}}, kReporter);
        AddBody("Floor", StaticBox({0, 0, 0}, {10, 0.5f, 10}));
        AddBody("High", {.position = {5, 1.25f, 0}, .useGravity = false}, kReporter); // a unit above
        session.Start(scene, environment);
        const std::string output = Frames(90, deltaTime);
        EXPECT_EQ(CountLinesStartingWith(output, "[LUA] enter[LUA] Floor[LUA] 0.0[LUA] 1.0[LUA] 0.0"), 1) << output;
        // The crate's enter is the one line in total: no exit, no repeat and nothing from High.
        EXPECT_EQ(CountLinesStartingWith(output, "[LUA] "), 1) << output;
    }
}

// IsOnFloor: true while a contact from below holds the entity, not for a wall beside it.
TEST_F(PlaySessionTest, IsOnFloorHoldsFromLandingToTheJump)
{
    // The first frame prints "air" because self.onFloor is still nil, which differs from false.
    // The landing prints "floor" once, and the jump in frame 120 leads to the second "air".
    AddBody("Player", {.position = {0, 3, 0}}, R"(
function OnUpdate(dt, x, y, z, self)
  self.frames = (self.frames or 0) + 1
  local onFloor = self:IsOnFloor()
  if onFloor ~= self.onFloor then print(onFloor and 'floor' or 'air') end
  self.onFloor = onFloor
  if self.frames == 120 then self:SetVelocity(nil, 5, nil) end
  return x, y, z
end)");
    // Its right face and the wall's left face are both at 5.5, so it has a contact, but from the
    // side.
    AddBody("Leaner", {.position = {5, 3, 0}, .useGravity = false}, R"(
function OnUpdate(dt, x, y, z, self)
  if not self.told and #self:GetContacts() > 0 then print('leaning', tostring(self:IsOnFloor())) self.told = true end
  return x, y, z
end)");
    AddBody("Wall", StaticBox({6, 3, 0}, {1, 4, 4}));
    AddBody("Floor", StaticBox({0, 0, 0}, {10, 1, 10}));
    session.Start(scene, environment);
    // Physics runs before the scripts in a frame, so the speed set in frame 120 lifts the player
    // in frame 121.
    std::string output = Frames(121);
    const std::string leaning = "[LUA] leaning[LUA] false\n";
    const auto at = output.find(leaning);
    ASSERT_NE(at, std::string::npos) << output;
    // The leaner's line may fall anywhere among the player's; with it removed, the player's
    // sequence can be compared exactly.
    output.erase(at, leaning.size());
    EXPECT_EQ(output, "[LUA] air\n[LUA] floor\n[LUA] air\n");
}

// PLAY and a restart each start a level once; the frame loop counts the next frame's time from
// after that level's first draw.
TEST_F(PlaySessionTest, EachLevelStartIsToldOnce)
{
    // At 0.1 s a frame Time() passes 0.25 in the third frame, so the restart falls in the call
    // Frames(2, 0.1f).
    AddBody("Hero", {.useGravity = false}, "function OnUpdate() if Time() > 0.25 then RestartScene() end end");
    session.Start(scene, environment);
    EXPECT_TRUE(session.TakeLevelStart());
    // Taking the start clears it, so a second call is false until a level starts again.
    EXPECT_FALSE(session.TakeLevelStart());
    Frames(1, 0.1f);
    EXPECT_FALSE(session.TakeLevelStart());
    Frames(2, 0.1f);
    EXPECT_TRUE(session.TakeLevelStart());
    EXPECT_FALSE(session.TakeLevelStart());
}

TEST_F(PlaySessionTest, RestartPutsTheLevelBackWithFreshScripts)
{
    const EntityHandle hero = AddBody("Hero", {.useGravity = false}, R"(
count = (count or 0) + 1
function OnStart(self) print('start', count, Time()) end
function OnUpdate(dt, x, y, z, self)
  self.frames = (self.frames or 0) + 1
  if self.frames == 2 then Spawn(self) RestartScene() end
  return x + 1, y, z
end)");
    session.Start(scene, environment);
    const std::string output = Frames(3, 0.5f);
    // Frame 1 starts the hero, frame 2 restarts, frame 3 starts it again in a new state.
    EXPECT_EQ(output, "[LUA] start[LUA] 1[LUA] 0.5\n[LUA] start[LUA] 1[LUA] 0.5\n");
    // The copy spawned in frame 2 is gone after the restart.
    EXPECT_EQ(scene.size<TagComponent>(), 1u);
    // Frames 1 and 2 moved the hero to 2; the restart puts it back at 0 and frame 3 moves it to 1.
    // The handle from before the restart still names it.
    EXPECT_EQ(scene.get<TransformComponent>(hero).position.x, 1.0f);
}

TEST_F(PlaySessionTest, LoadSceneSwitchesLevelsAndABadFileKeepsTheRunningOne)
{
    Scene next;
    const EntityHandle goal = next.create();
    next.emplace<TagComponent>(goal, "Goal");
    next.emplace<TransformComponent>(goal);
    const std::string nextPath = (dir.path() / "next.json").string();
    ASSERT_TRUE(SaveScene(next, nextPath).ok);
    AddBody("Hero", {.useGravity = false}, "function OnUpdate() LoadScene(target) end");
    session.Start(scene, environment);

    const std::string missing = (dir.path() / "missing.json").string();
    // The top-level code of this script sets the global that Hero's OnUpdate passes to LoadScene.
    AddBody("Setter", {.useGravity = false}, "target = '" + missing + "'");
    std::string output = Frames(1);
    EXPECT_EQ(CountLinesStartingWith(output, "[LUA RUNTIME] LoadScene: " + missing + " does not load"), 1) << output;
    // Hero and Setter are both still there after the failed load.
    EXPECT_EQ(scene.size<TagComponent>(), 2u);

    scene.get<ScriptComponent>(scene.view<ScriptComponent>().entities().front()).path =
        dir.Write("setter.lua", "target = '" + nextPath + "'").string();
    Frames(1);
    // The switch is done by the end of the same frame, and nothing of the old level is left beside
    // the goal.
    ASSERT_EQ(scene.size<TagComponent>(), 1u);
    EXPECT_EQ(scene.get<TagComponent>(scene.view<TagComponent>().entities().front()).tag, "Goal");
}

// The README's coin: two players touch it in one frame, and each of them destroys it; the
// second finds it as it was and its Destroy is no error. The coin leaves once the frame ends.
TEST_F(PlaySessionTest, TwoPlayersTakingOneCoinInOneFrameBothScore)
{
    const std::string player = R"(
function OnStart(self) self.score = 0 end
function OnContactEnter(self, other, tag)
  if tag == "Coin" then
    self.score = self.score + 1
    print(self:GetTag(), tostring(other:Exists()), tostring(Find("Coin") == other), other:GetPosition())
    other:Destroy()
  end
end)";
    // Left spans -1 to 0 on x and Right 0 to 1, so both overlap the coin's -0.5 to 0.5 from the
    // first frame. The tag test in the script keeps a contact between the two players from
    // scoring.
    AddBody("Left", {.position = {-0.5f, 0, 0}, .useGravity = false}, player);
    AddBody("Right", {.position = {0.5f, 0, 0}, .useGravity = false}, player);
    const EntityHandle coin = AddBody("Coin", {.position = {0, 0, 0}, .isStatic = true, .isTrigger = true});
    session.Start(scene, environment);
    const std::string output = Frames(3);
    // Two lines over three frames: each player scores once and not again later.
    EXPECT_EQ(CountLinesStartingWith(output, "[LUA] "), 2) << output;
    EXPECT_EQ(CountLinesStartingWith(output, "[LUA] Left[LUA] true[LUA] true[LUA] 0.0[LUA] 0.0[LUA] 0.0"), 1) << output;
    EXPECT_EQ(CountLinesStartingWith(output, "[LUA] Right[LUA] true[LUA] true[LUA] 0.0[LUA] 0.0[LUA] 0.0"), 1) << output;
    EXPECT_FALSE(scene.valid(coin));
}

// os.exit in the frame a script asked for a restart or a switch, before or after the request:
// play mode ends, and the level is left as the frame made it.
TEST_F(PlaySessionTest, ExitWinsOverARestartOrSwitchOfTheSameFrame)
{
    Scene next;
    next.emplace<TagComponent>(next.create(), "Elsewhere");
    const std::string nextPath = (dir.path() / "next.json").string();
    ASSERT_TRUE(SaveScene(next, nextPath).ok);
    // Between them the entries ask before the exit, from another script, and after it: pcall lets
    // the last script go on to LoadScene once os.exit has been called.
    const std::string cases[] = {
        "RestartScene() os.exit()",
        "os.exit()", // the other script asks for the restart
        "LoadScene('" + nextPath + "') os.exit()",
        "pcall(os.exit) LoadScene('" + nextPath + "')",
    };
    for (const std::string& exit : cases) {
        SCOPED_TRACE(exit);
        scene.clear();
        // Asks for a restart in each case, so the exit has a request to win over even where Hero
        // makes none.
        const EntityHandle asker = AddBody("Asker", {.useGravity = false},
                                           "function OnUpdate(dt, x, y, z) RestartScene() return x + 1, y, z end");
        const EntityHandle hero =
            AddBody("Hero", {.useGravity = false}, "function OnUpdate(dt, x, y, z) " + exit + " return x, y, z end");
        session.Start(scene, environment);
        const std::string output = Frames(1);
        EXPECT_TRUE(session.ExitCalled()) << output;
        // A switch would have replaced both entities with the one tagged Elsewhere. The assertion
        // also guards the reads below.
        ASSERT_TRUE(scene.valid(hero) && scene.valid(asker));
        EXPECT_EQ(scene.get<TagComponent>(hero).tag, "Hero");
        // The move of this frame is kept; a restart would have put x back to 0.
        EXPECT_EQ(scene.get<TransformComponent>(asker).position.x, 1.0f);
    }
}

} // namespace
