#include "sim/ScriptDispatch.h"

#include <string>

#include <lua.hpp>

#include "base/ConsoleLog.h"
#include "sim/ScriptBudget.h"

namespace Lmf {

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

void RunLoadedScript(lua_State* state, float deltaTime, glm::vec3& position)
{
    if (CallWithinBudget(state, 0, 0) != LUA_OK) {
        ReportLuaError(state, "[LUA EXEC ERR] ");
        return;
    }
    if (lua_getglobal(state, "OnUpdate") != LUA_TFUNCTION) {
        lua_pop(state, 1);
        return;
    }
    lua_pushnumber(state, deltaTime);
    for (int axis = 0; axis < 3; ++axis)
        lua_pushnumber(state, position[axis]);
    if (CallWithinBudget(state, 4, 3) != LUA_OK) {
        ReportLuaError(state, "[LUA RUNTIME] ");
        return;
    }
    // Each coordinate on its own: a number or numeric string replaces it, anything else keeps it.
    for (int axis = 0; axis < 3; ++axis)
        if (lua_isnumber(state, axis - 3))
            position[axis] = static_cast<float>(lua_tonumber(state, axis - 3));
    lua_pop(state, 3);
}

} // namespace Lmf
