#include "sim/ScriptSandbox.h"

#include <sys/stat.h>

#include <cstdio>

#include <lua.hpp>

#include "sim/LuaPatterns.h"
#include "sim/ScriptLoaders.h"

namespace Lmf {

namespace {

// The sandbox's address in the registry, which scripts cannot reach (debug.getregistry is refused).
const char kSandboxKey = 0;

ScriptSandbox& SandboxOf(lua_State* state)
{
    lua_rawgetp(state, LUA_REGISTRYINDEX, &kSandboxKey);
    auto* sandbox = static_cast<ScriptSandbox*>(lua_touserdata(state, -1));
    lua_pop(state, 1);
    return *sandbox;
}

// Calls a library function with the arguments on the stack and returns all its results. Its
// argument errors name no function ("to '?'"), so callers check what they can first.
int Forward(lua_State* state, lua_CFunction stock)
{
    lua_pushcfunction(state, stock);
    lua_insert(state, 1);
    lua_call(state, lua_gettop(state) - 1, LUA_MULTRET);
    return lua_gettop(state);
}

// --- Finalizers ---

// Registry key: the set of metatables the engine closed (CloseMetatable).
const char kClosedKey = 0;

bool IsFullUserdata(lua_State* state, int index)
{
    return lua_type(state, index) == LUA_TUSERDATA && !lua_islightuserdata(state, index);
}

// Whether the table at index is a metatable the engine closed.
bool IsClosed(lua_State* state, int index)
{
    index = lua_absindex(state, index);
    if (lua_rawgetp(state, LUA_REGISTRYINDEX, &kClosedKey) != LUA_TTABLE) {
        lua_pop(state, 1);
        return false;
    }
    lua_pushvalue(state, index);
    const bool closed = lua_rawget(state, -2) != LUA_TNIL;
    lua_pop(state, 2);
    return closed;
}

// Whether the value at index has a metatable the engine applies itself (a file's or a closed
// one): changing it could hand a finalizer to the objects made with it from then on.
bool HasEngineMetatable(lua_State* state, int index)
{
    if (IsFullUserdata(state, index))
        return true;
    if (!lua_getmetatable(state, index))
        return false;
    const bool closed = IsClosed(state, -1);
    lua_pop(state, 1);
    return closed;
}

// Lua marks an object for finalization when its new metatable holds any __gc value (even
// false, which a script could later replace by a function); a __gc added afterwards is
// ignored, so refusing it here is enough.
void RefuseFinalizer(lua_State* state, int metatable, const char* function)
{
    if (lua_type(state, metatable) != LUA_TTABLE)
        return;
    lua_pushliteral(state, "__gc");
    const bool hasFinalizer = lua_rawget(state, metatable) != LUA_TNIL;
    lua_pop(state, 1);
    if (hasFinalizer)
        luaL_error(state, "%s: a metatable with a __gc field is refused (finalizers run outside the time limit)",
                   function);
}

int SetMetatable(lua_State* state)
{
    const int type = lua_type(state, 2);
    luaL_checktype(state, 1, LUA_TTABLE);
    luaL_argexpected(state, type == LUA_TNIL || type == LUA_TTABLE, 2, "nil or table");
    if (luaL_getmetafield(state, 1, "__metatable") != LUA_TNIL)
        return luaL_error(state, "cannot change a protected metatable");
    RefuseFinalizer(state, 2, "setmetatable");
    lua_settop(state, 2);
    lua_setmetatable(state, 1);
    return 1;
}

// A file may already be marked for finalization, so it keeps the metatable it was made with;
// so does an entity, whose metatable is the engine's.
int DebugSetMetatable(lua_State* state)
{
    const int type = lua_type(state, 2);
    luaL_argexpected(state, type == LUA_TNIL || type == LUA_TTABLE, 2, "nil or table");
    if (HasEngineMetatable(state, 1))
        return luaL_error(state, "debug.setmetatable: a library object's metatable cannot be changed");
    RefuseFinalizer(state, 2, "debug.setmetatable");
    lua_settop(state, 2);
    lua_setmetatable(state, 1);
    return 1;
}

// Pushes the metatable of the first argument as scripts may see it. One that holds a __gc
// belongs to a library (scripts cannot set one) and one the engine closed is applied by the
// engine to objects it makes, so their __metatable field, or nil, stands in for them: a
// script could otherwise give a finalizer to objects already marked, or to every one made later.
int PushVisibleMetatable(lua_State* state, bool honourProtection)
{
    luaL_checkany(state, 1);
    if (!lua_getmetatable(state, 1)) {
        lua_pushnil(state);
        return 1;
    }
    lua_pushliteral(state, "__gc");
    const bool hidden = lua_rawget(state, -2) != LUA_TNIL || IsClosed(state, -2);
    lua_pop(state, 1);
    if (!honourProtection && !hidden)
        return 1;
    lua_pushliteral(state, "__metatable");
    if (lua_rawget(state, -2) == LUA_TNIL && !hidden)
        lua_pop(state, 1); // unprotected: the metatable itself
    return 1;
}

int GetMetatable(lua_State* state) { return PushVisibleMetatable(state, true); }

int DebugGetMetatable(lua_State* state) { return PushVisibleMetatable(state, false); }

int DebugGetRegistry(lua_State* state)
{
    return luaL_error(state, "debug.getregistry: the registry is not available to scripts");
}

// --- Calls that never return in time ---

// The library copies an empty string once per count, which takes ages for a huge count.
int StringRep(lua_State* state)
{
    std::size_t length = 0;
    std::size_t separatorLength = 0;
    luaL_checklstring(state, 1, &length);
    const lua_Integer count = luaL_checkinteger(state, 2);
    luaL_optlstring(state, 3, "", &separatorLength);
    if (length + separatorLength == 0 && count > 0) {
        lua_pushliteral(state, "");
        return 1;
    }
    return Forward(state, SandboxOf(state).stockRep);
}

int Exit(lua_State* state)
{
    SandboxOf(state).exitCalled = true;
    return luaL_error(state, "os.exit: play mode stops");
}

int RefuseProgram(lua_State* state, const char* function)
{
    return luaL_error(state, "%s: scripts cannot run programs (they could wait forever)", function);
}

int Execute(lua_State* state) { return RefuseProgram(state, "os.execute"); }

int POpen(lua_State* state) { return RefuseProgram(state, "io.popen"); }

// Reading waits forever on a terminal, a pipe or a device that never delivers; a regular
// file (or a folder, whose reads fail at once) never waits.
bool MayWait(const struct stat& info) { return !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode); }

constexpr const char* kWaitingReadRefused =
    "%s: scripts cannot read standard input, a terminal, a pipe or a device (it could wait forever)";
constexpr const char* kWaitingOpenRefused =
    "%s: scripts cannot open standard input, a terminal, a pipe or a device (it could wait forever)";

// Opening a FIFO waits for its other end, and a device may never deliver or take a byte; any
// other path (one not there yet included, for a file to be made) opens as usual.
void RefuseWaitingPath(lua_State* state, int index, const char* message, const char* function)
{
    struct stat info {};
    if (stat(luaL_checkstring(state, index), &info) == 0 && MayWait(info))
        luaL_error(state, message, function);
}

void RefuseWaitingFile(lua_State* state, int index, const char* function)
{
    const auto* stream = static_cast<luaL_Stream*>(luaL_checkudata(state, index, LUA_FILEHANDLE));
    struct stat info {};
    if (stream->closef && stream->f && fstat(fileno(stream->f), &info) == 0 && MayWait(info))
        luaL_error(state, kWaitingReadRefused, function);
}

int FileRead(lua_State* state)
{
    RefuseWaitingFile(state, 1, "file:read");
    return Forward(state, SandboxOf(state).stockFileRead);
}

int FileLines(lua_State* state)
{
    RefuseWaitingFile(state, 1, "file:lines");
    return Forward(state, SandboxOf(state).stockFileLines);
}

// Checks the default input, as io.input() gives it.
void RefuseWaitingInput(lua_State* state, const char* function)
{
    lua_pushcfunction(state, SandboxOf(state).stockInput);
    lua_call(state, 0, 1);
    RefuseWaitingFile(state, lua_gettop(state), function);
    lua_pop(state, 1);
}

int Read(lua_State* state)
{
    RefuseWaitingInput(state, "io.read");
    return Forward(state, SandboxOf(state).stockRead);
}

int Lines(lua_State* state)
{
    if (lua_isnoneornil(state, 1))
        RefuseWaitingInput(state, "io.lines");
    else
        RefuseWaitingPath(state, 1, kWaitingReadRefused, "io.lines");
    return Forward(state, SandboxOf(state).stockLines);
}

int Open(lua_State* state)
{
    RefuseWaitingPath(state, 1, kWaitingOpenRefused, "io.open");
    return Forward(state, SandboxOf(state).stockOpen);
}

// io.input and io.output open a file when given its name; given a file or nothing they do not.
bool NamesAFile(lua_State* state) { return !lua_isnoneornil(state, 1) && lua_isstring(state, 1); }

int Input(lua_State* state)
{
    if (NamesAFile(state))
        RefuseWaitingPath(state, 1, kWaitingReadRefused, "io.input");
    return Forward(state, SandboxOf(state).stockInput);
}

int Output(lua_State* state)
{
    if (NamesAFile(state))
        RefuseWaitingPath(state, 1, kWaitingOpenRefused, "io.output");
    return Forward(state, SandboxOf(state).stockOutput);
}

// Puts function in place of table[name] (table on top of the stack) and returns the one it replaces.
lua_CFunction Replace(lua_State* state, const char* name, lua_CFunction function)
{
    lua_getfield(state, -1, name);
    const lua_CFunction stock = lua_tocfunction(state, -1);
    lua_pop(state, 1);
    lua_pushcfunction(state, function);
    lua_setfield(state, -2, name);
    return stock;
}

} // namespace

void CloseMetatable(lua_State* state, int index)
{
    index = lua_absindex(state, index);
    lua_pushboolean(state, false);
    lua_setfield(state, index, "__metatable");
    if (lua_rawgetp(state, LUA_REGISTRYINDEX, &kClosedKey) != LUA_TTABLE) {
        lua_pop(state, 1);
        lua_newtable(state);
        lua_pushvalue(state, -1);
        lua_rawsetp(state, LUA_REGISTRYINDEX, &kClosedKey);
    }
    lua_pushvalue(state, index);
    lua_pushboolean(state, true);
    lua_rawset(state, -3);
    lua_pop(state, 1);
}

void OpenScriptSandbox(lua_State* state, ScriptSandbox& sandbox)
{
    lua_pushlightuserdata(state, &sandbox);
    lua_rawsetp(state, LUA_REGISTRYINDEX, &kSandboxKey);
    OpenBoundedPatterns(state);
    OpenScriptLoaders(state);

    lua_pushglobaltable(state);
    Replace(state, "setmetatable", SetMetatable);
    Replace(state, "getmetatable", GetMetatable);
    lua_pop(state, 1);

    lua_getglobal(state, LUA_DBLIBNAME);
    Replace(state, "setmetatable", DebugSetMetatable);
    Replace(state, "getmetatable", DebugGetMetatable);
    Replace(state, "getregistry", DebugGetRegistry);
    lua_pop(state, 1);

    lua_getglobal(state, LUA_STRLIBNAME);
    sandbox.stockRep = Replace(state, "rep", StringRep);
    lua_pop(state, 1);

    lua_getglobal(state, LUA_OSLIBNAME);
    Replace(state, "exit", Exit);
    Replace(state, "execute", Execute);
    lua_pop(state, 1);

    lua_getglobal(state, LUA_IOLIBNAME);
    sandbox.stockOpen = Replace(state, "open", Open);
    sandbox.stockInput = Replace(state, "input", Input);
    sandbox.stockOutput = Replace(state, "output", Output);
    sandbox.stockRead = Replace(state, "read", Read);
    sandbox.stockLines = Replace(state, "lines", Lines);
    Replace(state, "popen", POpen);
    lua_pop(state, 1);

    // Files share one metatable, whose __index table holds their methods.
    luaL_getmetatable(state, LUA_FILEHANDLE);
    lua_getfield(state, -1, "__index");
    sandbox.stockFileRead = Replace(state, "read", FileRead);
    sandbox.stockFileLines = Replace(state, "lines", FileLines);
    lua_pop(state, 2);
}

} // namespace Lmf
