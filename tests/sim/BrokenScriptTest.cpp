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
    BrokenScriptTest()
    {
        // A small memory limit keeps the test quick (the engine's default is 256 MiB); the time
        // limit is generous so that only the endless loops reach it, even on a busy machine.
        engine.budget.timeLimit = 5s;
        engine.budget.memoryLimit = std::size_t{16} << 20;
        neighbour = AddScripted(Script("walker.lua", "function OnUpdate(dt, x, y, z) return x + 1, y, z end"));
    }

    // Runs frames with the broken script on one entity beside a working one, and checks that
    // the broken one reports a line per frame, keeps its place and stops nothing else.
    void ExpectEveryFrameReports(const std::string& path, const std::string& expectedLine, int frames = 2)
    {
        const EntityHandle broken = AddScripted(path, {1, 2, 3});
        const float startX = PositionOf(neighbour).x;
        const std::string output = CapturedFrames(frames);
        EXPECT_EQ(CountLinesStartingWith(output, expectedLine), frames) << output;
        EXPECT_EQ(CountLinesStartingWith(output, "["), frames) << output;
        EXPECT_EQ(PositionOf(broken), glm::vec3(1, 2, 3));
        EXPECT_EQ(PositionOf(neighbour).x, startX + static_cast<float>(frames));
        EXPECT_EQ(lua_gettop(engine.state), 0);
        scene.get<ScriptComponent>(broken).path.clear(); // the next case runs without it
    }

    EntityHandle neighbour;
};

TEST_F(BrokenScriptTest, RandomBytesAreACompileError)
{
    std::string noise = RandomBytes(4096, 1234);
    noise[0] = '@'; // neither a precompiled chunk's mark nor a '#' first line Lua would skip
    const std::string path = Script("noise.lua", noise);
    ExpectEveryFrameReports(path, "[LUA ERR] " + path);
}

TEST_F(BrokenScriptTest, EndlessLoopIsStoppedAfterTheTimeLimit)
{
    engine.budget.timeLimit = 100ms;
    const std::string inUpdate = Script("spin.lua", "function OnUpdate() while true do end end");
    ExpectEveryFrameReports(inUpdate, "[LUA RUNTIME] " + inUpdate + ":1: stopped: the script ran longer than 100 ms");

    // A loop that catches the error it is stopped with is stopped again on its next check.
    const std::string inChunk = Script("spin-at-load.lua", "while true do pcall(function() while true do end end) end");
    ExpectEveryFrameReports(inChunk, "[LUA EXEC ERR] " + inChunk);
}

TEST_F(BrokenScriptTest, EndlessAllocationFailsWithNotEnoughMemory)
{
    const std::string inUpdate = Script("hog.lua", R"(
        function OnUpdate()
            local hoard = {}
            while true do hoard[#hoard + 1] = string.rep("x", 65536) .. #hoard end
        end)");
    ExpectEveryFrameReports(inUpdate, "[LUA RUNTIME] not enough memory");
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
    EXPECT_LE(engine.budget.used, engine.budget.memoryLimit + (std::size_t{1} << 20));
}

} // namespace
