// Scripts that would get past the time limit through C or the engine: an endless finalizer, a
// pattern that backtracks for hours, a read from standard input or a FIFO, a damaged precompiled
// chunk, a C library, os.exit, an __index on the globals. Each runs in a fresh engine, all under
// a watchdog, so that a hang fails the test program instead of blocking it.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "ScriptFixture.h"
#include "sim/ScriptSource.h"

using namespace Lmf;
using namespace std::chrono_literals;

namespace {

// Aborts the program, naming what ran, if it is still alive after the time given.
class Watchdog {
public:
    Watchdog(std::string what, std::chrono::seconds limit)
        : thread([this, what = std::move(what), limit] {
            std::unique_lock lock(mutex);
            if (!finished.wait_for(lock, limit, [this] { return done; })) {
                std::fprintf(stderr, "%s: still running after %lld s\n", what.c_str(),
                             static_cast<long long>(limit.count()));
                std::abort();
            }
        })
    {
    }
    ~Watchdog()
    {
        {
            const std::lock_guard lock(mutex);
            done = true;
        }
        finished.notify_all();
        thread.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread thread; // last: it starts once the rest is ready
};

// Standard input replaced by a pipe whose writing end stays open: a read from it waits forever.
class SilentStdin {
public:
    SilentStdin()
    {
        if (::pipe(ends) != 0 || (saved = ::dup(STDIN_FILENO)) < 0 || ::dup2(ends[0], STDIN_FILENO) < 0)
            std::abort();
    }
    ~SilentStdin()
    {
        ::dup2(saved, STDIN_FILENO);
        ::close(saved);
        ::close(ends[0]);
        ::close(ends[1]);
        std::clearerr(stdin);
    }
    SilentStdin(const SilentStdin&) = delete;
    SilentStdin& operator=(const SilentStdin&) = delete;

private:
    int ends[2] = {-1, -1};
    int saved = -1;
};

constexpr ScriptLimits kQuickLimits{100ms, std::size_t{16} << 20};
constexpr auto kHang = 60s; // far beyond a frame of 100 ms scripts, even on a busy machine

struct Outcome {
    std::string output;
    bool exitCalled;
};

// One frame of the script in a fresh engine, then the engine closed.
Outcome RunOnceAndClose(const std::string& path)
{
    const Watchdog watchdog(path, kHang);
    Scene scene;
    const EntityHandle e = scene.create();
    scene.emplace<TransformComponent>(e);
    scene.emplace<ScriptComponent>(e, path, true);
    LmfTest::StdoutCapture capture;
    bool exitCalled = false;
    {
        ScriptEngine engine(kQuickLimits);
        engine.Update(scene, 0.016f, {});
        exitCalled = engine.ExitCalled();
    }
    return {capture.Finish(), exitCalled};
}

struct HazardCase {
    const char* name;
    const char* source;
    const char* expected; // the one line the frame prints; for errors, what follows "[LUA EXEC ERR] <path>:1: "
    bool error;
};

constexpr const char* kLoop = "function() while true do end end";

// A folder holding a FIFO no one writes to, "pipe.lua": opening it to read would wait for a
// writer, and to write for a reader.
class ScriptHazard : public ::testing::TestWithParam<HazardCase> {
protected:
    void SetUp() override { ASSERT_EQ(::mkfifo(Fifo().c_str(), 0600), 0); }

    std::string Fifo() const { return (dir.path() / "pipe.lua").string(); }

    // The text with LOOP replaced by an endless function, DIR by the folder and FIFO by the FIFO.
    std::string Expand(std::string text) const
    {
        const std::pair<const char*, std::string> words[] = {{"LOOP", kLoop}, {"FIFO", Fifo()}, {"DIR", dir.path()}};
        for (const auto& [word, meaning] : words)
            for (std::size_t at; (at = text.find(word)) != std::string::npos;)
                text.replace(at, std::strlen(word), meaning);
        return text;
    }

    LmfTest::TempDir dir;
};

TEST_P(ScriptHazard, EndsWithinTheFrameAndTheStateCloses)
{
    const HazardCase& c = GetParam();
    const std::string source = Expand(c.source);
    const std::string expected = Expand(c.expected);
    const std::string path = dir.Write(std::string(c.name) + ".lua", source).string();
    const SilentStdin silentStdin;
    const Outcome outcome = RunOnceAndClose(path);
    if (c.error) { // Lua shortens a long path in the middle, so the line is checked at both ends
        EXPECT_EQ(CountLinesStartingWith(outcome.output, "[LUA EXEC ERR] "), 1) << outcome.output;
        EXPECT_EQ(CountLinesStartingWith(outcome.output, "["), 1) << outcome.output;
        EXPECT_TRUE(outcome.output.ends_with(":1: " + expected + "\n")) << outcome.output;
    } else {
        EXPECT_EQ(outcome.output, expected + "\n");
    }
    EXPECT_FALSE(outcome.exitCalled);
}

const HazardCase kHazards[] = {
    // Finalizers run with hooks off, in a collection or when the state closes.
    {"GcField", "setmetatable({}, {__gc = LOOP}) collectgarbage()",
     "setmetatable: a metatable with a __gc field is refused (finalizers run outside the time limit)", true},
    {"GcAtClose", "collectgarbage('stop') setmetatable({}, {__gc = LOOP})",
     "setmetatable: a metatable with a __gc field is refused (finalizers run outside the time limit)", true},
    {"GcFalseReplacedLater", "local mt = {__gc = false} setmetatable({}, mt) mt.__gc = LOOP collectgarbage()",
     "setmetatable: a metatable with a __gc field is refused (finalizers run outside the time limit)", true},
    {"GcDebugSetMetatable", "debug.setmetatable({}, {__gc = LOOP}) collectgarbage()",
     "debug.setmetatable: a metatable with a __gc field is refused (finalizers run outside the time limit)", true},
    // Lua marks an object for finalization only when its metatable already holds __gc.
    {"GcAddedAfterwardsIsIgnored",
     "local mt = {} local t = setmetatable({}, mt) kept = setmetatable({}, mt) mt.__gc = LOOP "
     "t = nil collectgarbage() print('collected')",
     "[LUA] collected", false},
    // Files are finalized by their shared metatable, which scripts must not reach.
    {"GcOnFileMetatable", "getmetatable(io.stdout).__gc = LOOP local f = io.tmpfile() f = nil collectgarbage()",
     "attempt to index a nil value", true},
    {"GcOnFileMetatableThroughDebug",
     "debug.getmetatable(io.stdout).__gc = LOOP local f = io.tmpfile() f = nil collectgarbage()",
     "attempt to index a nil value", true},
    {"GcThroughRegistry", "debug.getregistry()['FILE*'].__gc = LOOP",
     "debug.getregistry: the registry is not available to scripts", true},
    {"GcOnFileGivenANewMetatable",
     "local mt = {} debug.setmetatable(io.tmpfile(), mt) mt.__gc = LOOP collectgarbage()",
     "debug.setmetatable: a library object's metatable cannot be changed", true},
    // Pattern matching runs in C without allocating.
    {"Find", "local s = string.rep('a', 3000) s:find('.-.-.-.-b')",
     "string.find: stopped: the script ran longer than 100 ms", true},
    {"Match", "string.match(string.rep('a', 3000), '.-.-.-.-b')",
     "string.match: stopped: the script ran longer than 100 ms", true},
    {"GMatch", "for _ in string.gmatch(string.rep('a', 3000), '(.-)(.-)(.-)b') do end",
     "string.gmatch: stopped: the script ran longer than 100 ms", true},
    {"GSub", "string.gsub(string.rep('a', 3000), '.*.*.*b', '')",
     "string.gsub: stopped: the script ran longer than 100 ms", true},
    {"BackReferences", "string.find(string.rep('a', 5000), '(.*)%1%1b')",
     "string.find: stopped: the script ran longer than 100 ms", true},
    {"CaughtAndCarriedOn", "pcall(string.find, string.rep('a', 3000), '.-.-.-.-b') while true do end",
     "stopped: the script ran longer than 100 ms", true},
    // Long work inside one call of the table and string libraries.
    {"SortLongStrings", "local s, t = string.rep('x', 1 << 20), {} for i = 1, 4000 do t[i] = s end table.sort(t)",
     "table.sort: stopped: the script ran longer than 100 ms", true},
    {"MoveOverEmptyPlaces", "table.move({}, 1, 1 << 40, 2)", "table.move: stopped: the script ran longer than 100 ms",
     true},
    {"InsertIntoAHugeLength", "table.insert(setmetatable({}, {__len = function() return 1 << 40 end}), 1, 'x')",
     "table.insert: stopped: the script ran longer than 100 ms", true},
    {"RemoveFromAHugeLength", "table.remove(setmetatable({}, {__len = function() return 1 << 40 end}), 1)",
     "table.remove: stopped: the script ran longer than 100 ms", true},
    {"PlainFindOfALongNeedle",
     // The strings are made small enough to be made well within the limit on a loaded machine,
     // so that the time runs out in a find: each one is 1 MiB against 64 KiB.
     "local s, n = string.rep('a', 1 << 20), string.rep('a', 65536) .. 'b' for i = 1, 10000 do s:find(n, 1, true) end",
     "string.find: stopped: the script ran longer than 100 ms", true},
    // The clock check raises its error inside a hook, where Lua runs the handler with hooks off.
    {"XpcallHandlerLoops", "xpcall(LOOP, LOOP)", "stopped: the script ran longer than 100 ms", true},
    {"EmptyRepeat", "print(#string.rep('', 1 << 50) + #(''):rep(1 << 50, ''))", "[LUA] 0", false},
    // Waiting on other programs or on standard input.
    {"Execute", "os.execute('sleep 1000')", "os.execute: scripts cannot run programs (they could wait forever)",
     true},
    {"POpen", "io.popen('sleep 1000'):read('a')", "io.popen: scripts cannot run programs (they could wait forever)",
     true},
    {"IoRead", "io.read()",
     "io.read: scripts cannot read standard input, a terminal, a pipe or a device (it could wait forever)", true},
    {"IoLines", "for line in io.lines() do end",
     "io.lines: scripts cannot read standard input, a terminal, a pipe or a device (it could wait forever)", true},
    {"StdinRead", "io.stdin:read('n')",
     "file:read: scripts cannot read standard input, a terminal, a pipe or a device (it could wait forever)", true},
    {"StdinLines", "for line in io.stdin:lines() do end",
     "file:lines: scripts cannot read standard input, a terminal, a pipe or a device (it could wait forever)",
     true},
    {"StdinByPath", "io.open('/dev/stdin'):read()",
     "io.open: scripts cannot open standard input, a terminal, a pipe or a device (it could wait forever)", true},
    {"StdinLinesByPath", "for line in io.lines('/dev/stdin') do end",
     "io.lines: scripts cannot read standard input, a terminal, a pipe or a device (it could wait forever)", true},
    {"StdinAsDefaultInput", "io.input('/dev/stdin') io.read('a')",
     "io.input: scripts cannot read standard input, a terminal, a pipe or a device (it could wait forever)", true},
    {"StdinAsFile", "io.input(io.stdin) io.read('a')",
     "io.read: scripts cannot read standard input, a terminal, a pipe or a device (it could wait forever)", true},
    {"StdinThroughLoadfile", "loadfile()",
     "loadfile: scripts cannot read standard input (it could wait forever); give a file name", true},
    {"StdinThroughDofile", "dofile(nil)",
     "dofile: scripts cannot read standard input (it could wait forever); give a file name", true},
    // Opening a FIFO waits for its other end; a device may never end.
    {"OpenFifo", "io.open('FIFO')",
     "io.open: scripts cannot open standard input, a terminal, a pipe or a device (it could wait forever)", true},
    {"OpenFifoToWrite", "io.open('FIFO', 'w')",
     "io.open: scripts cannot open standard input, a terminal, a pipe or a device (it could wait forever)", true},
    {"OpenEndlessDevice", "io.open('/dev/zero'):read('a')",
     "io.open: scripts cannot open standard input, a terminal, a pipe or a device (it could wait forever)", true},
    {"InputFifo", "io.input('FIFO')",
     "io.input: scripts cannot read standard input, a terminal, a pipe or a device (it could wait forever)", true},
    {"OutputFifo", "io.output('FIFO')",
     "io.output: scripts cannot open standard input, a terminal, a pipe or a device (it could wait forever)", true},
    {"LinesFifo", "for line in io.lines('FIFO') do end",
     "io.lines: scripts cannot read standard input, a terminal, a pipe or a device (it could wait forever)", true},
    {"LoadfileFifo", "error(select(2, loadfile('FIFO')))",
     "cannot open FIFO: not a regular file (a pipe, a device or a socket could wait or never end)", true},
    {"DofileEndlessDevice", "error(select(2, pcall(dofile, '/dev/zero')))",
     "cannot open /dev/zero: not a regular file (a pipe, a device or a socket could wait or never end)", true},
    {"RequireFifo", "package.path = 'DIR/?.lua' require('pipe')",
     "module 'pipe' not found:\n\tno field package.preload['pipe']\n\tno file 'FIFO'", true},
    {"SpawnFifo", "Spawn('FIFO')",
     "Spawn: the prefab FIFO does not read: FIFO: cannot be read: not a regular file (a pipe, a device or a socket "
     "could wait or never end)",
     true},
    // C libraries run outside every limit and can end the program.
    {"LoadLib", "package.loadlib('libc.so.6', 'exit')()", "attempt to call a nil value (field 'loadlib')", true},
    {"NoCModules", "print(#package.searchers, package.cpath == nil and 'no cpath')", "[LUA] 2[LUA] no cpath", false},
    // Lua verifies no precompiled chunk: every way in takes source text only.
    {"LoadDumped", "error(select(2, load(string.dump(function() end))))",
     "load: a precompiled chunk is refused (scripts run from Lua source text only)", true},
    {"LoadDumpedAskingForBinary", "error(select(2, load(string.dump(function() end), 'dumped', 'b')))",
     "load: a precompiled chunk is refused (scripts run from Lua source text only)", true},
    {"LoadDumpedInPieces",
     "local d = string.dump(function() end) error(select(2, load(function() local p = d d = nil return p end)))",
     "load: a precompiled chunk is refused (scripts run from Lua source text only)", true},
    {"LoadfileDumped",
     "local f = io.open('DIR/d.lua', 'wb') f:write(string.dump(function() end)) f:close() "
     "error(select(2, loadfile('DIR/d.lua')))",
     "DIR/d.lua: a precompiled chunk is refused (scripts run from Lua source text only)", true},
    {"DofileDumped",
     "local f = io.open('DIR/d.lua', 'wb') f:write(string.dump(function() end)) f:close() "
     "error(select(2, pcall(dofile, 'DIR/d.lua')))",
     "DIR/d.lua: a precompiled chunk is refused (scripts run from Lua source text only)", true},
    {"RequireDumped",
     "local f = io.open('DIR/d.lua', 'wb') f:write(string.dump(function() end)) f:close() "
     "package.path = 'DIR/?.lua' error(select(2, pcall(require, 'd')))",
     "error loading module 'd' from file 'DIR/d.lua':\n\tDIR/d.lua: a precompiled chunk is refused (scripts run "
     "from Lua source text only)",
     true},
};

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptHazard, ::testing::ValuesIn(kHazards),
                         [](const ::testing::TestParamInfo<HazardCase>& info) { return std::string(info.param.name); });

// Regular files read as before, through every way in.
TEST_F(ScriptHazard, RegularFilesReadAsUsual)
{
    const std::string data = dir.Write("data.txt", "first\nsecond\n").string();
    const std::string path = dir.Write("reader.lua", "local p = '" + data + R"(' local f = io.open(p)
        local a = f:read('l') local b = f:lines()() f:close()
        local c = 0 for _ in io.lines(p) do c = c + 1 end
        io.input(p) local d = io.read('a')
        print(a, b, c, #d))").string();
    const SilentStdin silentStdin;
    EXPECT_EQ(RunOnceAndClose(path).output, "[LUA] first[LUA] second[LUA] 2[LUA] 13\n");
}

// Scripts that reach into what the engine looks at outside their calls, over three frames in
// which each entity spawns a copy of itself, destroys it and collects garbage: the engine finds
// the callbacks a script defined, and only those, and runs no code of the script outside its calls.
struct FramesCase {
    const char* name;
    const char* source;   // more of the script than its OnUpdate; LOOP is an endless function, STRICT
                          // the strict-globals idiom
    const char* expected; // the end of what three frames print, all its lines (Lua may shorten a path)
};

constexpr const char* kStrict = "setmetatable(_G, {__index = function(_, k) error('undefined global ' .. k, 2) end})";

class ThreeFrames : public ScriptFixture, public ::testing::WithParamInterface<FramesCase> {};

TEST_P(ThreeFrames, PrintWhatTheyShouldAndPlayOn)
{
    const FramesCase& c = GetParam();
    std::string source = c.source;
    for (std::size_t at; (at = source.find("STRICT")) != std::string::npos;)
        source.replace(at, 6, kStrict);
    for (std::size_t at; (at = source.find("LOOP")) != std::string::npos;)
        source.replace(at, 4, kLoop);
    source += "\nfunction OnUpdate(dt, x, y, z, self) Spawn(self):Destroy() collectgarbage() return x + 1, y, z end";
    const EntityHandle e = AddScripted(Script("case.lua", source));
    const Watchdog watchdog(c.name, kHang);
    const std::string output = CapturedFrames(3);
    const std::string expected = c.expected;
    EXPECT_TRUE(output.ends_with(expected)) << output;
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), std::count(expected.begin(), expected.end(), '\n'))
        << output;
    EXPECT_EQ(PositionOf(e).x, 3.0f);
    EXPECT_EQ(scene.size<ScriptComponent>(), 1u);
}

std::string CaseName(const ::testing::TestParamInfo<FramesCase>& info) { return info.param.name; }

// A script's own __index on the globals (the strict-globals idiom, one that never returns, one
// that makes up a value for any name) guards that script's code only.
const FramesCase kGuardedGlobals[] = {
    {"StrictOnUpdateOnly", "STRICT", ""},
    {"StrictWithOnStart", "STRICT function OnStart(self) print('start') end", "[LUA] start\n"},
    {"StrictCatchesTheScriptsOwnSlip", "STRICT function OnStart(self) print(undefinedName) end",
     "case.lua:1: undefined global undefinedName\n"},
    {"EndlessIndex", "setmetatable(_G, {__index = LOOP})", ""},
    {"IndexInventsEveryName", "setmetatable(_G, {__index = function(_, k) return function() print(k) end end})", ""},
};

INSTANTIATE_TEST_SUITE_P(GuardedGlobals, ThreeFrames, ::testing::ValuesIn(kGuardedGlobals), CaseName);

// Every entity's handle gets the engine's one metatable: a finalizer put there would run for
// every handle collected, outside any time limit.
const FramesCase kEntityMetatable[] = {
    {"GcThroughGetmetatable", "function OnStart(self) getmetatable(self).__gc = LOOP end",
     "case.lua:1: attempt to index a boolean value\n"},
    {"GcThroughDebug", "function OnStart(self) debug.getmetatable(self).__gc = LOOP end",
     "case.lua:1: attempt to index a boolean value\n"},
    {"Replaced", "function OnStart(self) setmetatable(self, {__gc = false}) end",
     "case.lua:1: cannot change a protected metatable\n"},
    {"ReplacedThroughDebug", "function OnStart(self) debug.setmetatable(self, {}) end",
     "case.lua:1: debug.setmetatable: a library object's metatable cannot be changed\n"},
    {"SeenAsFalse", "function OnStart(self) print(tostring(getmetatable(self)), tostring(debug.getmetatable(self))) end",
     "[LUA] false[LUA] false\n"},
};

INSTANTIATE_TEST_SUITE_P(EntityMetatable, ThreeFrames, ::testing::ValuesIn(kEntityMetatable), CaseName);

// The loaders as Lua's own, for source text: a string, a reader's pieces, a file with an
// environment, a file's results, a module behind a "#!" line, the search path.
TEST_F(ScriptHazard, LoadersTakeSourceTextAsUsual)
{
    const std::string folder = dir.path().string();
    dir.Write("module.lua", "#!/usr/bin/lua\nreturn {answer = 42}");
    dir.Write("results.lua", "return 1, 2");
    dir.Write("global.lua", "return value");
    const std::string path = dir.Write("loaders.lua", "package.path = '" + folder + R"(/?.lua'
        local pieces = {'return ', '3'}
        local a = load('return 1 + 1')()
        local b = load(function() return table.remove(pieces, 1) end)()
        local c = loadfile(package.searchpath('global', package.path), 't', {value = 4})()
        local d, e = dofile(package.searchpath('results', package.path))
        print(a, b, c, d + e, require('module').answer, select(2, package.searchpath('none', 'DIR/?.x'))))")
                                   .string();
    const SilentStdin silentStdin;
    EXPECT_EQ(RunOnceAndClose(path).output, "[LUA] 2[LUA] 3[LUA] 4[LUA] 3[LUA] 42[LUA] no file 'DIR/none.x'\n");
}

// A precompiled chunk with a few bytes changed can crash Lua when it is loaded or run: every
// one is refused.
TEST_F(ScriptHazard, DamagedPrecompiledChunksAreRefused)
{
    const std::string path = dir.Write("damaged.lua", R"(
        local dumped = string.dump(function(a) local t = {} for i = 1, 10 do t[i] = a .. i end return t end)
        math.randomseed(7)
        local refused = 0
        for round = 1, 300 do
            local bytes = {dumped:byte(1, -1)}
            for change = 1, 3 do bytes[math.random(5, #bytes)] = math.random(0, 255) end
            local f, message = load(string.char(table.unpack(bytes)))
            if f then pcall(f, 'x') end
            if message == 'load: a precompiled chunk is refused (scripts run from Lua source text only)' then
                refused = refused + 1
            end
        end
        print(refused))")
                                   .string();
    EXPECT_EQ(RunOnceAndClose(path).output, "[LUA] 300\n");
}

// A script path that names no regular file, or one larger than a script can be, fails to load
// with one line every frame, at once, and the other scripts run.
TEST_F(ScriptHazard, ScriptPathsThatAreNotScriptFilesFailAtOnce)
{
    const std::string tooLarge = dir.Write("large.lua", std::string(kLargestScriptFile + 1, ' ')).string();
    const struct {
        std::string path;
        std::string why;
    } cases[] = {
        {Fifo(), "not a regular file (a pipe, a device or a socket could wait or never end)"},
        {"/dev/zero", "not a regular file (a pipe, a device or a socket could wait or never end)"},
        {"/dev/stdin", "not a regular file (a pipe, a device or a socket could wait or never end)"},
        {dir.path().string(), "Is a directory"},
        {tooLarge, "larger than 16 MiB"},
    };
    const std::string mover = dir.Write("mover.lua", "function OnUpdate(dt, x, y, z) return x + 1, y, z end").string();
    const SilentStdin silentStdin;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const Watchdog watchdog(c.path, kHang);
        Scene scene;
        const EntityHandle broken = scene.create();
        scene.emplace<TransformComponent>(broken);
        scene.emplace<ScriptComponent>(broken, c.path, true);
        const EntityHandle moving = scene.create();
        scene.emplace<TransformComponent>(moving);
        scene.emplace<ScriptComponent>(moving, mover, true);
        ScriptEngine engine(kQuickLimits);
        LmfTest::StdoutCapture capture;
        for (int frame = 0; frame < 3; ++frame) {
            scene.view<ScriptComponent>().each([](EntityHandle, ScriptComponent& script) { script.active = true; });
            engine.Update(scene, 0.016f, {});
        }
        const std::string line = "[LUA ERR] cannot open " + c.path + ": " + c.why + "\n";
        EXPECT_EQ(capture.Finish(), line + line + line);
        EXPECT_EQ(scene.get<TransformComponent>(moving).position.x, 3.0f);
    }
}

using MetatableTest = ScriptFixture;

// Without a __gc the metatable functions behave as Lua's own, errors included (the texts are the
// standard library's).
TEST_F(MetatableTest, OrdinaryUseIsUnchanged)
{
    AddScripted(Script("metatables.lua", R"(
        local function failure(...) return select(2, pcall(...)) end
        local mt = {__index = {a = 1}}
        local t = setmetatable({}, mt)
        local locked = setmetatable({}, {__metatable = 'locked'})
        assert(getmetatable(t) == mt and debug.getmetatable(t) == mt and t.a == 1)
        assert(getmetatable(locked) == 'locked' and debug.getmetatable(locked).__metatable == 'locked')
        assert(getmetatable('').__index == string and setmetatable(t, nil) == t and getmetatable(t) == nil)
        assert(debug.setmetatable(5, nil) == 5 and getmetatable(io.stdout) == nil)
        print(failure(setmetatable, 1))
        print(failure(setmetatable, {}, 1))
        print(failure(setmetatable, locked, {}))
        print(failure(getmetatable))
        print(failure(debug.setmetatable, 1, 2))
        print(failure(debug.getmetatable)))"));
    EXPECT_EQ(CapturedFrames(1), "[LUA] bad argument #1 to 'setmetatable' (table expected, got number)\n"
                                 "[LUA] bad argument #2 to 'setmetatable' (nil or table expected, got number)\n"
                                 "[LUA] cannot change a protected metatable\n"
                                 "[LUA] bad argument #1 to 'getmetatable' (value expected)\n"
                                 "[LUA] bad argument #2 to 'debug.setmetatable' (nil or table expected, got number)\n"
                                 "[LUA] bad argument #1 to 'debug.getmetatable' (value expected)\n");
}

using OsExitTest = ScriptFixture;

// os.exit ends play mode, not the program: the frame goes on, and the engine says so. The exit
// codes are failures, so that a real exit fails the test.
TEST_F(OsExitTest, EndsPlayModeInsteadOfTheProgram)
{
    const std::string caught = Script("caught.lua", "print(pcall(os.exit, 3))");
    const std::string plain = Script("plain.lua", "function OnUpdate() os.exit(false, true) end");
    for (const std::string& path : {caught, plain}) {
        SCOPED_TRACE(path);
        ScriptEngine fresh(kQuickLimits);
        scene.clear();
        AddScripted(path);
        const EntityHandle other = AddScripted(Script("other.lua", "function OnUpdate(dt, x, y, z) return 5 end"));
        EXPECT_FALSE(fresh.ExitCalled());
        LmfTest::StdoutCapture capture;
        const Watchdog watchdog(path, kHang);
        scene.view<ScriptComponent>().each([](EntityHandle, ScriptComponent& script) { script.active = true; });
        fresh.Update(scene, 0.016f, input);
        const std::string output = capture.Finish();
        EXPECT_TRUE(fresh.ExitCalled());
        EXPECT_NE(output.find("os.exit: play mode stops"), std::string::npos) << output;
        EXPECT_EQ(CountLinesStartingWith(output, "["), 1) << output;
        EXPECT_EQ(PositionOf(other).x, 5.0f);
    }
}

} // namespace
