#include "sim/ScriptDispatch.h"

#include <cmath>
#include <cstring>

#include <lua.hpp>

#include "base/ConsoleLog.h"
#include "sim/ScriptBudget.h"

namespace Lmf {

namespace {

// Whether the function on top of the stack was compiled from the file at path.
bool DefinedIn(lua_State* state, const std::string& path)
{
    lua_Debug info;
    // lua_getinfo with ">" pops the function, so it gets a copy and the caller's stays. A C
    // function's source does not start with '@' and gives false.
    lua_pushvalue(state, -1);
    lua_getinfo(state, ">S", &info);
    return info.source && info.source[0] == '@' && path == info.source + 1;
}

// A call within the budget; a failure is reported under prefix, but not a call skipped because
// the frame's time is spent (the engine says that once a frame).
bool Call(lua_State* state, int arguments, int results, const char* prefix)
{
    const int status = CallWithinBudget(state, arguments, results);
    if (status == LUA_OK)
        return true;
    if (status != kScriptCallSkipped)
        ReportLuaError(state, prefix);
    return false;
}

// Pushes the global name as it is stored, without metamethods: the engine looks callbacks up
// outside any protected call, where a script's __index on the globals (the strict-globals idiom,
// or one that never returns) would end or hang the program. Returns the value's type.
int PushCallback(lua_State* state, const char* name)
{
    lua_rawgeti(state, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushstring(state, name);
    const int type = lua_rawget(state, -2);
    lua_remove(state, -2);
    return type;
}

} // namespace

void ReportLuaError(lua_State* state, const char* prefix)
{
    std::size_t length = 0;
    const char* text = lua_tolstring(state, -1, &length);
    std::string line = prefix;
    if (text)
        line.append(text, length);
    else
        line += std::string("(error object is a ") + luaL_typename(state, -1) + " value)";
    PrintError(line);
    lua_pop(state, 1);
}

bool RunChunk(lua_State* state)
{
    return Call(state, 0, 0, "[LUA EXEC ERR] ");
}

bool CallOnUpdate(lua_State* state, float deltaTime, const glm::vec3& position, int selfIndex)
{
    if (PushCallback(state, "OnUpdate") != LUA_TFUNCTION) {
        lua_pop(state, 1);
        return false;
    }
    lua_pushnumber(state, deltaTime);
    for (int axis = 0; axis < 3; ++axis)
        lua_pushnumber(state, position[axis]);
    if (selfIndex != 0)
        lua_pushvalue(state, selfIndex);
    return Call(state, selfIndex != 0 ? 5 : 4, 3, "[LUA RUNTIME] ");
}

void TakeOnUpdateResults(lua_State* state, glm::vec3& position, const std::string& path)
{
    // Each coordinate on its own: a number or numeric string replaces it, anything else keeps it.
    for (int axis = 0; axis < 3; ++axis) {
        // The results lie at -3, -2 and -1 for x, y and z, so nothing may be popped before the
        // loop ends.
        if (!lua_isnumber(state, axis - 3))
            continue;
        const auto value = static_cast<float>(lua_tonumber(state, axis - 3));
        if (std::isfinite(value))
            position[axis] = value;
        else
            PrintError("[LUA RUNTIME] " + path + ": OnUpdate: the returned " + "xyz"[axis] +
                       " is not a finite number; the coordinate is kept");
    }
    lua_pop(state, 3);
}

void CallOwnCallback(lua_State* state, const char* name, const std::string& path, int arguments)
{
    if (PushCallback(state, name) != LUA_TFUNCTION || !DefinedIn(state, path)) {
        lua_pop(state, arguments + 1);
        return;
    }
    lua_insert(state, -arguments - 1);
    Call(state, arguments, 0, "[LUA RUNTIME] ");
}

} // namespace Lmf
