#pragma once
// What the standard libraries would let a script do past its time limit, taken away: each of
// these runs in C where the clock check never looks, or ends the whole program.

struct lua_State;

namespace Lmf {

struct ScriptSandbox {
    bool exitCalled = false; // a script called os.exit: play mode should end

    // The library's own functions, called after the checks; kept on the C side only, out of
    // scripts' reach.
    int (*stockRep)(lua_State*) = nullptr;
    int (*stockOpen)(lua_State*) = nullptr;
    int (*stockInput)(lua_State*) = nullptr;
    int (*stockOutput)(lua_State*) = nullptr;
    int (*stockRead)(lua_State*) = nullptr;
    int (*stockLines)(lua_State*) = nullptr;
    int (*stockFileRead)(lua_State*) = nullptr;
    int (*stockFileLines)(lua_State*) = nullptr;
};

// On a state whose standard libraries are open; the sandbox must outlive the state.
// - setmetatable and debug.setmetatable refuse a metatable with a __gc field: finalizers run
//   with hooks off, so an endless one would hang the frame or the closing of the state. A
//   metatable that holds a __gc (a file's) is never handed to scripts: getmetatable and
//   debug.getmetatable answer its __metatable field or nil, debug.setmetatable on a file and
//   debug.getregistry are refused, so no script can swap a finalizer that is already there.
//   The engine's own metatables are closed the same way (CloseMetatable). The strings' shared
//   metatable stays open: strings are never finalized, and what a script changes in it only
//   changes what scripts see, in calls the time limit bounds.
// - string.find, match, gmatch and gsub are bounded by the time limit (see LuaPatterns.h), and
//   string.rep of empty strings returns at once instead of looping over the count.
// - os.exit sets exitCalled and raises "os.exit: play mode stops"; os.execute and io.popen,
//   which wait on another program, are refused.
// - Reading standard input, a terminal, a pipe or a device (io.read, io.lines, file:read,
//   file:lines) is refused: it could wait forever. So is opening one by name (io.open,
//   io.input, io.output, io.lines), which waits for a FIFO's other end. Regular files (and
//   folders) open and read as usual.
// - load, loadfile, dofile and require take Lua source text only, from regular files only, and
//   C libraries cannot be loaded (see ScriptLoaders.h).
void OpenScriptSandbox(lua_State* state, ScriptSandbox& sandbox);

// Closes the metatable at index, which the engine gives objects it makes (entity handles):
// scripts see false for it through getmetatable and debug.getmetatable, and neither
// setmetatable nor debug.setmetatable changes an object that has it. A script could otherwise
// put a finalizer in it, which every object made with it afterwards would run.
void CloseMetatable(lua_State* state, int index);

} // namespace Lmf
