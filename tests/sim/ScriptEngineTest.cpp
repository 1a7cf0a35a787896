/*
 * Runs Lua files through ScriptEngine and checks what a frame does to the scene and prints:
 * loading, reloading, dispatch, results and failures. A test writes a file with Script, puts it on
 * an entity with AddScripted, runs frames and then reads components or captured output. Lua
 * globals outlive a frame and are shared by the scripts of one engine, which several tests count
 * on. Tests that loop over cases clear the scene before each one, so that the previous entity does
 * not run again, but they keep the engine. Keys and components have to be set before the frame
 * that should see them.
 */
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <lua.hpp>

#include "ScriptFixture.h"

using namespace Lmf;

namespace {

using ScriptEngineTest = ScriptFixture;

// The bytes string.dump makes of the function the expression gives.
std::string Dumped(const std::string& function)
{
    // A Lua state of its own, so making the bytes leaves the engine under test and its globals
    // alone.
    lua_State* lua = luaL_newstate();
    luaL_openlibs(lua);
    // EXPECT and not ASSERT, because a fatal assertion can stand only in a function that returns
    // void.
    EXPECT_EQ(luaL_dostring(lua, ("return string.dump(" + function + ")").c_str()), LUA_OK);
    std::size_t length = 0;
    const char* bytes = lua_tolstring(lua, -1, &length);
    // Copied by length, since a dump contains zero bytes, and before lua_close, which frees the
    // memory. A result that is not a string gives an empty one.
    std::string dumped(bytes ? bytes : "", bytes ? length : 0);
    lua_close(lua);
    return dumped;
}

TEST_F(ScriptEngineTest, OnUpdateResultsAreAppliedCoordinateByCoordinate)
{
    // What OnUpdate returns and where the entity must then be, starting from (1, 2, 3). Nil,
    // missing or non-numeric values keep their coordinate, while a string that reads as a number
    // counts as one.
    struct Case {
        const char* returns;
        glm::vec3 expected;
    };
    const Case cases[] = {
        {"x, y, z", {1, 2, 3}},
        {"nil, 5", {1, 5, 3}},
        {"\"2.5\", y, z", {2.5f, 2, 3}},
        {"x + dt, y + 10 * dt, z - dt", {1.5f, 7, 2.5f}},
        {"{}, true, \"not a number\"", {1, 2, 3}},
        {"", {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.returns);
        scene.clear();
        const EntityHandle e =
            AddScripted(Script("move.lua", std::string("function OnUpdate(dt, x, y, z) return ") + c.returns + " end"),
                        {1, 2, 3});
        // With dt at 0.5 the arithmetic row gives 1 + 0.5, 2 + 10 * 0.5 and 3 - 0.5, which is
        // (1.5, 7, 2.5).
        Frames(1, 0.5f);
        EXPECT_EQ(PositionOf(e), c.expected);
    }
}

TEST_F(ScriptEngineTest, IsKeyDownAsksForTheNameExactlyAsGiven)
{
    // Turns the three possible answers into numbers, nil to -1, false to 0 and true to 1, so that
    // they can be read from the entity's position.
    const std::string asBool = "local function n(v) if v == nil then return -1 elseif v then return 1 end return 0 end ";
    const EntityHandle named = AddScripted(
        Script("keys.lua", asBool + "function OnUpdate() return n(IsKeyDown('w')), n(IsKeyDown('SPACE')), "
                                    "n(IsKeyDown('W')) end"));
    heldKeys = {"W", "SPACE"};
    Frames(1);
    EXPECT_EQ(PositionOf(named), glm::vec3(0, 1, 1));

    heldKeys.clear();
    Frames(1);
    EXPECT_EQ(PositionOf(named), glm::vec3(0, 0, 0));

    // Without a window to ask the function answers nothing at all.
    heldKeys = {"W", "SPACE"};
    // Called directly with an empty input; the frames before have already made the script active.
    engine.Update(scene, 0.016f, {});
    EXPECT_EQ(PositionOf(named), glm::vec3(-1, -1, -1));

    scene.clear();
    // Odd names on purpose: if the argument were turned to text carelessly, IsKeyDown({}) would
    // ask for "table" and find it held.
    heldKeys = {"87", "table"};
    const EntityHandle odd = AddScripted(
        Script("odd.lua", asBool + "function OnUpdate() return n(IsKeyDown({})), n(IsKeyDown()), n(IsKeyDown(87)) end"));
    Frames(1);
    EXPECT_EQ(PositionOf(odd), glm::vec3(0, 0, 1)); // a number goes by its text, as Lua would pass it
}

TEST_F(ScriptEngineTest, ScriptWithoutOnUpdateGetsTheOneLeftBehind)
{
    const EntityHandle mover = AddScripted(Script("mover.lua", "function OnUpdate(dt, x, y, z) return x + 1 end"));
    Frames(1);
    // Added after the mover has run, so the global OnUpdate is already there for a script that
    // defines none. The mover runs in both frames and reaches 2, the borrower in one, going from
    // 10 to 11.
    const EntityHandle borrower = AddScripted(Script("plain.lua", "plain = true"), {10, 0, 0});
    Frames(1);
    EXPECT_EQ(PositionOf(mover).x, 2.0f);
    EXPECT_EQ(PositionOf(borrower).x, 11.0f);
}

TEST_F(ScriptEngineTest, EntitiesSharingAScriptEachGetTheirOwnCall)
{
    const std::string path = Script("shared.lua", "function OnUpdate(dt, x, y, z) calls = (calls or 0) + 1 "
                                                  "return x + 1, y, z end");
    // Different starting places show that each call gets its own entity's coordinates. The shared
    // global counts 2 entities times 3 frames, which is 6.
    const EntityHandle a = AddScripted(path, {0, 0, 0});
    const EntityHandle b = AddScripted(path, {10, 0, 0});
    Frames(3);
    EXPECT_EQ(PositionOf(a).x, 3.0f);
    EXPECT_EQ(PositionOf(b).x, 13.0f);
    EXPECT_EQ(Global("calls"), "[LUA] 6\n");
}

TEST_F(ScriptEngineTest, EmptyPathNoTransformOrInactiveNeverRuns)
{
    // Prints from the main chunk, so even loading and running the file without calling OnUpdate
    // would be noticed.
    const std::string path = Script("loud.lua", "print('ran') function OnUpdate() return 1, 1, 1 end");
    const EntityHandle emptyPath = AddScripted("");
    const EntityHandle noTransform = scene.create();
    scene.emplace<ScriptComponent>(noTransform, path);
    EXPECT_EQ(CapturedFrames(2), "");
    EXPECT_EQ(PositionOf(emptyPath), glm::vec3(0.0f));

    // Frames would make the script active, so this part calls Update itself and leaves the flag as
    // it was created.
    const EntityHandle inactive = AddScripted(path);
    LmfTest::StdoutCapture capture;
    engine.Update(scene, 0.016f, input); // the frame loop sets the flag; here nobody did
    EXPECT_EQ(capture.Finish(), "");
    EXPECT_EQ(PositionOf(inactive), glm::vec3(0.0f));
}

TEST_F(ScriptEngineTest, FailuresPrintOneLineEveryFrameWithTheirPrefix)
{
    struct Case {
        const char* source; // nullptr: no file at all
        std::string expectedLine;
    };
    // Built by hand because the first case needs the path of a file that was never written.
    const std::string path = (dir.path() / "failing.lua").string();
    const Case cases[] = {
        {nullptr, "[LUA ERR] cannot open " + path},
        {"function OnUpdate(", "[LUA ERR] " + path + ":1:"},
        {"error('at load')", "[LUA EXEC ERR] " + path + ":1: at load"},
        {"function OnUpdate() error('in update') end", "[LUA RUNTIME] " + path + ":1: in update"},
        {"function OnUpdate() error({}) end", "[LUA RUNTIME] (error object is a table value)"},
        {"function OnUpdate() error() end", "[LUA RUNTIME] (error object is a nil value)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expectedLine);
        scene.clear();
        // Takes away the previous case's file, so that the case without a source finds nothing to
        // open.
        std::filesystem::remove(path);
        if (c.source)
            Script("failing.lua", c.source);
        const EntityHandle e = AddScripted(path, {1, 2, 3});
        const std::string output = CapturedFrames(3);
        // Three lines with the expected start and three with any prefix at all: one failure for
        // each frame, and nothing beside it.
        EXPECT_EQ(CountLinesStartingWith(output, c.expectedLine), 3) << output;
        EXPECT_EQ(CountLinesStartingWith(output, "["), 3) << output;
        EXPECT_EQ(PositionOf(e), glm::vec3(1, 2, 3));
    }
}

TEST_F(ScriptEngineTest, PlayAnimStartsOnlyAModelAnimationOfThatName)
{
    struct Case {
        const char* call;
        std::int32_t expectedIndex;
        bool expectedPlaying;
    };
    const Case cases[] = {
        {"PlayAnim('Run')", 1, true},    {"PlayAnim('Clip')", 0, false}, {"PlayAnim('run')", 0, false},
        {"PlayAnim({})", 0, false},      {"PlayAnim()", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        scene.clear();
        const EntityHandle e = AddScripted(Script("anim.lua", c.call));
        // Has to be in place before the frame, as PlayAnim acts on the mesh of the entity whose
        // script is running.
        MeshComponent& mesh = scene.emplace<MeshComponent>(e);
        mesh.animationNames = {"Idle", "Run"};
        // A clip's name alone does not count: "Clip" is listed here but not in animationNames, so
        // asking for it changes nothing. "Run" is the second name there, hence index 1.
        mesh.clips = {AnimationClip{"Clip"}};
        mesh.time = 1.5f;
        Frames(1);
        EXPECT_EQ(mesh.animationIndex, c.expectedIndex);
        EXPECT_EQ(mesh.playing, c.expectedPlaying);
        // Starting an animation leaves the time where it was; it is not set back to 0.
        EXPECT_EQ(mesh.time, 1.5f);
    }

    scene.clear();
    // Without a mesh the call neither prints an error nor adds the component.
    const EntityHandle noMesh = AddScripted(Script("anim.lua", "PlayAnim('Run')"));
    EXPECT_EQ(CapturedFrames(1), "");
    EXPECT_FALSE(scene.all_of<MeshComponent>(noMesh));
}

TEST_F(ScriptEngineTest, PrintWritesStringsAndNumbersEachAfterThePrefix)
{
    struct Case {
        const char* call;
        std::string expected;
    };
    // Nil, tables, booleans and functions are skipped without a gap, yet the newline comes even
    // when nothing is left. The last row gives its length, 22, because a string built from the
    // pointer alone would end at the zero byte.
    const Case cases[] = {
        {"print('hi', 3, nil, {}, 2.5, true, print)", "[LUA] hi[LUA] 3[LUA] 2.5\n"},
        {"print()", "\n"},
        {"print(1e100, 'a\\0b')", std::string("[LUA] 1e+100[LUA] a\0b\n", 22)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        scene.clear();
        AddScripted(Script("print.lua", c.call));
        EXPECT_EQ(CapturedFrames(1), c.expected);
    }
}

TEST_F(ScriptEngineTest, MainChunkRunsEveryFrameAndEditsTakeEffectNextFrame)
{
    const std::string path = Script("edit.lua", "print('top') function OnUpdate() return 1 end");
    const EntityHandle e = AddScripted(path);
    // The chunk's own print comes once a frame, so the top level runs each time and not just when
    // the file is loaded.
    EXPECT_EQ(CapturedFrames(3), "[LUA] top\n[LUA] top\n[LUA] top\n");
    EXPECT_EQ(PositionOf(e).x, 1.0f);

    // Same size and the same time stamp: only the bytes tell the edit apart.
    const auto stamp = std::filesystem::last_write_time(path);
    Script("edit.lua", "print('new') function OnUpdate() return 2 end");
    // Put back after the write, which would otherwise give the edit away.
    std::filesystem::last_write_time(path, stamp);
    EXPECT_EQ(CapturedFrames(1), "[LUA] new\n");
    EXPECT_EQ(PositionOf(e).x, 2.0f);

    // A file that disappears is an error and does not go on running from memory; once it is
    // written again, the next frame uses it.
    std::filesystem::remove(path);
    EXPECT_EQ(CountLinesStartingWith(CapturedFrames(1), "[LUA ERR] cannot open"), 1);
    Script("edit.lua", "function OnUpdate() return 3 end");
    Frames(1);
    EXPECT_EQ(PositionOf(e).x, 3.0f);
}

TEST_F(ScriptEngineTest, ChunkStartsEveryRunWithTheGlobalEnvironment)
{
    // Each run counts in the globals, then swaps its environment away; the next run must
    // start from the globals again, as a freshly loaded chunk would.
    AddScripted(Script("env.lua", "runs = (runs or 0) + 1 _ENV = {}"));
    Frames(3);
    EXPECT_EQ(Global("runs"), "[LUA] 3\n");
}

// Lua verifies no precompiled chunk, and a damaged one can crash the program: a script file
// that holds one, whatever its upvalues and behind a "#!" line or not, fails to load with one
// line every frame, and the file that replaces it runs.
TEST_F(ScriptEngineTest, PrecompiledScriptFilesAreRefusedEveryFrame)
{
    const std::string path = (dir.path() / "compiled.lua").string();
    const std::string refused = "[LUA ERR] " + path + ": a precompiled chunk is refused (scripts run from Lua source text only)\n";
    // The functions differ in their upvalues: none, then just the environment that print needs,
    // then that and a local. The last one stands behind a "#!" line.
    const struct {
        const char* function;
        const char* header;
    } cases[] = {
        {"function() local a = 1 return a end", ""},
        {"function() print('one') end", ""},
        {"(function() local a return function() a = 1 print('two') end end)()", ""},
        {"function() print('three') end", "#!/usr/bin/lua\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.function);
        scene.clear();
        Script("compiled.lua", c.header + Dumped(c.function));
        const EntityHandle e = AddScripted(path);
        // Exact equality also shows that none of the chunks ran, as their 'one', 'two' or 'three'
        // would be in the output.
        EXPECT_EQ(CapturedFrames(3), refused + refused + refused);
        // Keeps the header, so the "#!" line in front of plain source must be skipped and not
        // refused.
        Script("compiled.lua", std::string(c.header) + "function OnUpdate() return 4 end");
        Frames(1);
        EXPECT_EQ(PositionOf(e).x, 4.0f);
    }
}

// Finalizers would run when the state closes, long after the last dispatch, with no scene,
// entity or keys to act on, and outside any time limit: scripts cannot set them. The refusal is
// reported in the frame, and closing the state runs no script code.
TEST_F(ScriptEngineTest, ScriptRunOutsideADispatchTouchesNoSceneOrKeys)
{
    // A separate engine on the heap, so that the test itself can close its state while the scene
    // is still there to be looked at.
    auto closing = std::make_unique<ScriptEngine>();
    const EntityHandle e = AddScripted(Script("late.lua", R"(
        armed = armed or setmetatable({}, { __gc = function()
            PlayAnim('Run')
            print(IsKeyDown('W') == nil and 'no keys' or 'keys')
        end }))"));
    MeshComponent& mesh = scene.emplace<MeshComponent>(e);
    // With a "Run" animation and W held, a finalizer that did run would leave a trace in the mesh
    // or the output.
    mesh.animationNames = {"Idle", "Run"};
    heldKeys = {"W"};
    // Update is called directly, so the flag that lets the script run has to be set by hand.
    scene.get<ScriptComponent>(e).active = true;
    LmfTest::StdoutCapture frame;
    closing->Update(scene, 0.016f, input);
    const std::string refusal = frame.Finish();
    EXPECT_NE(refusal.find("setmetatable: a metatable with a __gc field is refused"), std::string::npos) << refusal;

    // Started after the frame's output has been taken, so it holds only what closing the engine
    // prints.
    LmfTest::StdoutCapture capture;
    closing.reset();
    EXPECT_EQ(capture.Finish(), "");
    EXPECT_EQ(mesh.animationIndex, 0);
    EXPECT_FALSE(mesh.playing);
}

} // namespace
