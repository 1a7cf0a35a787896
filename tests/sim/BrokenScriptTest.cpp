// Scripts that are garbage, fail every frame, never return or allocate without end: each one
// reports a line per frame, and play mode and the other scripts go on.

#include <string>

#include <lua.hpp>

#include "ScriptFixture.h"

using namespace Lmf;
using namespace std::chrono_literals;

namespace {

class BrokenScriptTest : public ScriptFixture {
protected:
    // A small memory limit keeps the test quick (the engine's default is 256 MiB); the time
    // limit is generous so that only the endless loops reach it, even on a busy machine.
    explicit BrokenScriptTest(ScriptLimits limits = {5s, std::size_t{16} << 20})
        : ScriptFixture(limits)
    {
        neighbour = AddScripted(Script("walker.lua", "function OnUpdate(dt, x, y, z) return x + 1, y, z end"));
    }

    // Runs frames with the broken script on one entity beside a working one, and checks that
    // the broken one reports a line per frame, keeps its place and stops nothing else. One that
    // spends the frame's time leaves the neighbour (run after it) skipped with one line more.
    void ExpectEveryFrameReports(const std::string& path, const std::string& expectedLine, int frames = 2,
                                 bool spendsTheFrame = false)
    {
        const EntityHandle broken = AddScripted(path, {1, 2, 3});
        const float startX = PositionOf(neighbour).x;
        const std::string output = CapturedFrames(frames);
        EXPECT_EQ(CountLinesStartingWith(output, expectedLine), frames) << output;
        EXPECT_EQ(CountLinesStartingWith(output, kSkipped), spendsTheFrame ? frames : 0) << output;
        EXPECT_EQ(CountLinesStartingWith(output, "["), spendsTheFrame ? 2 * frames : frames) << output;
        EXPECT_EQ(PositionOf(broken), glm::vec3(1, 2, 3));
        EXPECT_EQ(PositionOf(neighbour).x, startX + (spendsTheFrame ? 0.0f : static_cast<float>(frames)));
        scene.get<ScriptComponent>(broken).path.clear(); // the next case runs without it
    }

    static constexpr char kSkipped[] = "[LUA RUNTIME] stopped: this frame's scripts ran longer than";

    EntityHandle neighbour;
};

TEST_F(BrokenScriptTest, RandomBytesAreACompileError)
{
    std::string noise = RandomBytes(4096, 1234);
    noise[0] = '@'; // neither a precompiled chunk's mark nor a '#' first line Lua would skip
    const std::string path = Script("noise.lua", noise);
    ExpectEveryFrameReports(path, "[LUA ERR] " + path);
}

class EndlessLoopTest : public BrokenScriptTest {
protected:
    EndlessLoopTest()
        : BrokenScriptTest({100ms, std::size_t{16} << 20})
    {
    }
};

TEST_F(EndlessLoopTest, IsStoppedAfterTheTimeLimitWhateverTheScriptDoesWithHooks)
{
    struct Case {
        const char* name;
        const char* source;
        const char* prefix; // of the line each frame prints, after the path
    };
    const Case cases[] = {
        {"spin", "function OnUpdate() while true do end end",
         "[LUA RUNTIME] :1: stopped: the script ran longer than 100 ms"},
        // A loop that catches the error it is stopped with is stopped again on its next check.
        {"catching", "while true do pcall(function() while true do end end) end", "[LUA EXEC ERR] "},
        {"unhooked", "function OnUpdate() debug.sethook() while true do end end",
         "[LUA RUNTIME] :1: stopped: the script ran longer than 100 ms"},
        {"own-hook", "function OnUpdate() debug.sethook(function() end, 'l') while true do end end",
         "[LUA RUNTIME] :1: stopped"},
        {"unhooked-coroutine",
         "function OnUpdate() coroutine.wrap(function() debug.sethook() while true do end end)() end",
         "[LUA RUNTIME] "},
        // The main thread has no hook of its own: coroutines get the clock when they are made.
        {"coroutine", "function OnUpdate() coroutine.wrap(function() while true do end end)() end", "[LUA RUNTIME] "},
        {"created-coroutine",
         "function OnUpdate() coroutine.resume(coroutine.create(function() while true do end end)) end",
         "[LUA RUNTIME] "},
        {"other-thread-unhooked",
         "function OnUpdate() local co = coroutine.create(function() while true do end end) "
         "debug.sethook(co) coroutine.resume(co) end",
         "[LUA RUNTIME] "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Script(std::string(c.name) + ".lua", c.source);
        std::string expected = c.prefix;
        expected.insert(expected.find(']') + 2, path);
        ExpectEveryFrameReports(path, expected, 2, true);
    }
}

// The time limit holds for a whole frame: twenty scripts that never return cost one limit, and
// every other call of the frame is skipped with one line.
TEST_F(EndlessLoopTest, AllTheCallsOfAFrameTogetherGetOneLimit)
{
    const std::string path = Script("spin.lua", "function OnUpdate() while true do end end");
    for (int i = 0; i < 20; ++i)
        AddScripted(path);
    const std::string output = CapturedFrames(2);
    EXPECT_EQ(CountLinesStartingWith(output, "[LUA RUNTIME] " + path + ":1: stopped"), 2) << output;
    EXPECT_EQ(CountLinesStartingWith(output, kSkipped), 2) << output;
    EXPECT_EQ(CountLinesStartingWith(output, "["), 4) << output;
}

// coroutine.create and coroutine.wrap, changed to give new threads the clock, answer as Lua's own.
TEST_F(BrokenScriptTest, CoroutinesWorkAsUsual)
{
    AddScripted(Script("coroutines.lua", R"(
        local co = coroutine.create(function(a) local b = coroutine.yield(a + 1) return b * 2 end)
        local _, first = coroutine.resume(co, 1)
        local _, second = coroutine.resume(co, 10)
        local gen = coroutine.wrap(function() coroutine.yield('w') end)
        print(first, second, gen(), coroutine.status(co))
        print(select(2, pcall(coroutine.create, 5)))
        print(select(2, pcall(coroutine.wrap)))
        print(select(2, pcall(function() coroutine.create() end)))
        print(select(2, pcall(coroutine.wrap(function() error('inside') end)))))"));
    const std::string output = CapturedFrames(1);
    EXPECT_NE(output.find("[LUA] 2[LUA] 20[LUA] w[LUA] dead\n"
                          "[LUA] bad argument #1 to 'coroutine.create' (function expected, got number)\n"
                          "[LUA] bad argument #1 to 'coroutine.wrap' (function expected, got no value)\n"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find(":9: bad argument #1 to 'create' (function expected, got no value)\n"), std::string::npos)
        << output;
    EXPECT_NE(output.find(":10: inside\n"), std::string::npos) << output;
}

// With no time at all, the first large block is refused: the clock does not wait for the count
// hook, which would let a loop of string.rep run a thousand instructions first.
class NoTimeTest : public ScriptFixture {
protected:
    NoTimeTest()
        : ScriptFixture({0ms, std::size_t{16} << 20})
    {
    }
};

TEST_F(NoTimeTest, LargeBlocksAreRefusedOnceTheTimeIsUp)
{
    AddScripted(Script("rep.lua", "n = 0 while true do n = n + 1 local s = string.rep('x', 1 << 20) end"));
    EXPECT_EQ(CapturedFrames(1), "[LUA EXEC ERR] stopped: the script ran longer than 0 ms\n");
    EXPECT_EQ(Global("n"), "[LUA] 1\n");
}

TEST_F(BrokenScriptTest, EndlessAllocationFailsWithNotEnoughMemory)
{
    const std::string inUpdate = Script("hog.lua", R"(
        function OnUpdate()
            local hoard = {}
            while true do hoard[#hoard + 1] = string.rep("x", 65536) .. #hoard end
        end)");
    ExpectEveryFrameReports(inUpdate, "[LUA RUNTIME] " + inUpdate +
                                          ": not enough memory: all scripts together may hold at most 16 MiB");
}

TEST_F(BrokenScriptTest, StateFullToTheLimitStillReportsAndRunsOtherScripts)
{
    // The hoard stays reachable, so the state stays at its limit; the error value, a number,
    // is then turned into text outside the script's call, which must not be refused.
    const std::string path = Script("keeper.lua", R"(
        kept = kept or {}
        pcall(function() while true do kept[#kept + 1] = string.rep("y", 65536) .. #kept end end)
        error(12345))");
    ExpectEveryFrameReports(path, "[LUA EXEC ERR] 12345");
}

// Whatever a script returns or raises is let go once reported: forty frames of megabyte values
// would not fit in the state's 16 MiB if any of them stayed on its stack.
TEST_F(BrokenScriptTest, ResultsAndErrorValuesAreLetGo)
{
    struct Case {
        const char* name;
        const char* source;
        const char* expectedLine; // empty: none
    };
    const Case cases[] = {
        {"returns", "function OnUpdate(dt, x, y, z) return x, y, z, string.rep('r', 1 << 20) end "
                    "return string.rep('c', 1 << 20), 2, 3", ""},
        {"raises-at-load", "error({string.rep('e', 1 << 20)})", "[LUA EXEC ERR] (error object is a table value)"},
        {"raises-in-update", "function OnUpdate() error({string.rep('u', 1 << 20)}) end",
         "[LUA RUNTIME] (error object is a table value)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene.clear();
        AddScripted(Script(std::string(c.name) + ".lua", c.source));
        std::string expected;
        for (int frame = 0; frame < 40 && *c.expectedLine; ++frame)
            expected += c.expectedLine + std::string("\n");
        EXPECT_EQ(CapturedFrames(40), expected);
    }
}

} // namespace
