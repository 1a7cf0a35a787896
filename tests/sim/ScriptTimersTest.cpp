// "After" and "Every" over play frames: when callbacks run (once, each period, several times in a
// long frame, earliest first), cancelling, and the ends that leave no callback behind: the
// entity's, a restart's, a scene switch's and STOP's. Frames are a quarter second, exact in binary,
// so each case's output is known to the line.

#include <string>
#include <vector>

#include "PlayWorld.h"

using namespace Lmf;

namespace {

// Each case writes a Lua script to a temporary file, hangs it on an entity, starts play and
// compares everything printed over a list of frame lengths with exact text. The table of cases
// shares one parameterised test; scene switch and STOP need several scenes and have their own. The
// last test uses another fixture, whose scripts may run for only 50 ms, to show that a stuck
// callback doesn't take the other timers with it.
class ScriptTimersTest : public ::testing::Test, public PlayWorld {
protected:
    // An entity "Timer" running source; play starts.
    std::string Start(const std::string& source)
    {
        const EntityHandle e = scene.create();
        scene.emplace<TagComponent>(e, "Timer");
        scene.emplace<TransformComponent>(e);
        const std::string path = dir.Write("timer.lua", source).string();
        scene.emplace<ScriptComponent>(e, path);
        // The entity must be complete before play starts. The cases expect OnStart to run in the
        // first frame after this, at Time() 0.25, so delays count from there: After(0.5) is due at
        // 0.75.
        session.Start(scene, environment);
        return path;
    }
};

struct TimerCase {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    const char* source;
    // Lengths in seconds, run in order; their running sum is what Time() returns until a restart.
    std::vector<float> frames;
    const char* output; // "%s" stands for the script's path
};

const std::vector<float> kSixFrames(6, 0.25f);

// Timers run after OnUpdate in a frame: the entity destroyed at 1 no longer gets the tick due
// then. In the long-frame case the clock jumps from 0.25 to 1.25, passing the due times 0.5, 0.75,
// 1 and 1.25, hence four ticks. In the restart case every second frame restarts the level and its
// clock, so 'late', due at 0.75, is never reached and six frames print 'start' three times.
const TimerCase kTimerCases[] = {
    {"AfterRunsOnceWhenItsTimeHasPassed",
     "function OnStart(self) After(0.5, function() print('once', Time()) end) end", kSixFrames,
     "[LUA] once[LUA] 0.75\n"},
    {"EveryRunsEachPeriod", "function OnStart(self) Every(0.5, function() print('every', Time()) end) end",
     kSixFrames, "[LUA] every[LUA] 0.75\n[LUA] every[LUA] 1.25\n"},
    {"EveryRunsAsOftenAsItsPeriodPassedInOneLongFrame",
     "function OnStart(self) local n = 0 Every(0.25, function() n = n + 1 print('tick', n) end) end", {0.25f, 1.0f},
     "[LUA] tick[LUA] 1\n[LUA] tick[LUA] 2\n[LUA] tick[LUA] 3\n[LUA] tick[LUA] 4\n"},
    {"TheEarliestDueRunsFirst",
     "function OnStart(self) After(0.5, function() print('second') end) After(0.25, function() print('first') end) end",
     {0.25f, 1.0f}, "[LUA] first\n[LUA] second\n"},
    {"ACancelledTimerNeverRunsAndASecondCancelIsNoError",
     "function OnStart(self) local t = After(0.25, function() print('never') end) t:Cancel() t:Cancel() "
     "print('cancelled') end",
     kSixFrames, "[LUA] cancelled\n"},
    {"AnEveryCancelledInItsOwnCallbackStops",
     "function OnStart(self) local n, t = 0 t = Every(0.25, function() n = n + 1 print('tick', n) "
     "if n == 2 then t:Cancel() end end) end",
     kSixFrames, "[LUA] tick[LUA] 1\n[LUA] tick[LUA] 2\n"},
    {"ATimerStartedInACallbackWaitsForTheNextFrame",
     "function OnStart(self) After(0, function() print('a', Time()) After(0, function() print('b', Time()) end) end) end",
     kSixFrames, "[LUA] a[LUA] 0.25\n[LUA] b[LUA] 0.5\n"},
    {"TimersEndWithTheirEntity",
     "function OnStart(self) Every(0.25, function() print('tick', Time()) end) end\n"
     "function OnUpdate(dt, x, y, z, self) if Time() >= 1 then self:Destroy() end return x, y, z end",
     kSixFrames, "[LUA] tick[LUA] 0.5\n[LUA] tick[LUA] 0.75\n"},
    {"TimersEndAtARestart",
     "function OnStart(self) print('start') After(0.5, function() print('late') end) end\n"
     "function OnUpdate(dt, x, y, z, self) if Time() >= 0.5 then RestartScene() end return x, y, z end",
     kSixFrames, "[LUA] start\n[LUA] start\n[LUA] start\n"},
    {"AnErrorInACallbackNamesTheScriptAndLineAndTheNextRunsStill",
     "function OnStart(self)\n  Every(0.25, function()\n    print('before')\n    error('boom')\n  end)\nend",
     {0.25f, 0.25f, 0.25f}, "[LUA] before\n[LUA RUNTIME] %s:4: boom\n[LUA] before\n[LUA RUNTIME] %s:4: boom\n"},
};

class ScriptTimerCaseTest : public ScriptTimersTest, public ::testing::WithParamInterface<TimerCase> {};

std::string WithPath(std::string text, const std::string& path)
{
    // The search goes on behind the inserted path, so a "%s" within the path itself can't be
    // replaced again and keep the loop from ending.
    for (std::size_t at = text.find("%s"); at != std::string::npos; at = text.find("%s", at + path.size()))
        text.replace(at, 2, path);
    return text;
}

TEST_P(ScriptTimerCaseTest, CallbacksRunAsTheClockSays)
{
    const TimerCase& c = GetParam();
    // The path is known only once the script is written, and error messages contain it, so the
    // expected text is completed afterwards.
    const std::string path = Start(c.source);
    EXPECT_EQ(Frames(c.frames), WithPath(c.output, path));
}

INSTANTIATE_TEST_SUITE_P(Timer, ScriptTimerCaseTest, ::testing::ValuesIn(kTimerCases),
                         [](const ::testing::TestParamInfo<TimerCase>& info) { return std::string(info.param.name); });

TEST_F(ScriptTimersTest, TimersEndAtASceneSwitchAndAtStop)
{
    // The level switched to says so once; nothing of the first level's timers runs after it.
    Scene other;
    const EntityHandle e = other.create();
    other.emplace<TagComponent>(e, "Other");
    other.emplace<TransformComponent>(e);
    other.emplace<ScriptComponent>(e, dir.Write("other.lua", "function OnStart(self) print('other') end").string());
    const std::string level = (dir.path() / "other.json").string();
    ASSERT_TRUE(SaveScene(other, level).ok);
    // The switch is asked for in the first frame, while 'late' is due at 0.75, well within the six
    // frames if its timer survived.
    Start("function OnStart(self) After(0.5, function() print('late') end) end\n"
          "function OnUpdate(dt, x, y, z, self) if Time() >= 0.25 then LoadScene('" + level + "') end "
          "return x, y, z end");
    EXPECT_EQ(Frames(kSixFrames), "[LUA] other\n");

    // STOP ends play; the next PLAY starts from the scene being edited with no timer of before.
    Scene edited;
    const EntityHandle again = edited.create();
    edited.emplace<TagComponent>(again, "Timer");
    edited.emplace<TransformComponent>(again);
    // The timer is set by the script's top level, with a global guarding against setting it again
    // if that code is run more than once.
    edited.emplace<ScriptComponent>(
        again, dir.Write("again.lua", "if not started then started = true After(0.5, function() print('late') end) end")
                   .string());
    scene = edited.clone();
    session.Start(scene, environment);
    // One frame lets the script set its timer but ends before the timer is due.
    Frames(1, 0.25f);
    scene = edited.clone();
    session.Start(scene, environment); // STOP, then PLAY
    // With the entity gone before the new play runs a frame, the script can't set a fresh timer,
    // so a 'late' here could come only from the play before.
    scene.clear();
    EXPECT_EQ(Frames(kSixFrames), "");
}

class ScriptTimerLimitTest : public ScriptFixture {
protected:
    ScriptTimerLimitTest() : ScriptFixture(ScriptLimits{.time = std::chrono::milliseconds(50)}) {}
};

TEST_F(ScriptTimerLimitTest, ACallbackPastTheTimeLimitIsStoppedAndTheOthersRun)
{
    const std::string path = Script("stuck.lua", "function OnStart(self)\n"
                                                 "  After(0, function() while true do end end)\n"
                                                 "  Every(0.01, function() print('alive') end)\n"
                                                 "end");
    AddScripted(path);
    const std::string output = CapturedFrames(3);
    EXPECT_EQ(CountLinesStartingWith(output, "[LUA RUNTIME] " + path + ":2: stopped: the script ran longer than 50 ms"),
              1)
        << output;
    EXPECT_EQ(CountLinesStartingWith(output, "[LUA] alive"), 3) << output;
}

} // namespace
