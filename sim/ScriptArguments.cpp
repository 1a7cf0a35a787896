/*
 * Raises the errors for bad script arguments; the checks all end in RaiseScriptError, which leaves
 * by lua_error.
 */
#include "sim/ScriptArguments.h"

#include <cstdarg>
#include <cstdlib>

#include <lua.hpp>

namespace Lmf {

void RaiseScriptError(lua_State* state, const char* function, const char* problem, ...)
{
    // Level 1 is the engine function's caller. Three pieces pile up for lua_concat, such as
    // "a.lua:3: ", "Move: " and the problem.
    luaL_where(state, 1);
    lua_pushfstring(state, "%s: ", function);
    va_list arguments;
    va_start(arguments, problem);
    lua_pushvfstring(state, problem, arguments);
    va_end(arguments);
    lua_concat(state, 3);
    lua_error(state);
    std::abort(); // lua_error does not return
}

void RaiseNotFinite(lua_State* state, int type, lua_Number number, const char* function, const char* name)
{
    if (type != LUA_TNUMBER)
        RaiseScriptError(state, function, "%s must be a number, not %s", name, lua_typename(state, type));
    // 1e39 is finite as a double but overflows a float, so it ends here.
    RaiseScriptError(state, function, "%s must be a finite number, not %f", name, number);
}

std::string_view CheckText(lua_State* state, int index, const char* function, const char* name)
{
    const int type = lua_type(state, index);
    if (type != LUA_TSTRING && type != LUA_TNUMBER)
        RaiseScriptError(state, function, "%s must be a string, not %s", name, luaL_typename(state, index));
    std::size_t length = 0;
    // Converts a number in place; the view needs that value to stay on the stack.
    const char* text = lua_tolstring(state, index, &length);
    return {text, length};
}

} // namespace Lmf
