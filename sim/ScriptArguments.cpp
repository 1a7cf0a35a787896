#include "sim/ScriptArguments.h"

#include <cmath>
#include <cstdarg>
#include <cstdlib>

#include <lua.hpp>

namespace Lmf {

void RaiseScriptError(lua_State* state, const char* function, const char* problem, ...)
{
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

namespace {

// The argument at index, whose type is known.
float FiniteOfType(lua_State* state, int index, int type, const char* function, const char* name)
{
    if (type != LUA_TNUMBER)
        RaiseScriptError(state, function, "%s must be a number, not %s", name, lua_typename(state, type));
    const lua_Number number = lua_tonumber(state, index);
    const auto value = static_cast<float>(number);
    if (!std::isfinite(value))
        RaiseScriptError(state, function, "%s must be a finite number, not %f", name, number);
    return value;
}

} // namespace

float CheckFinite(lua_State* state, int index, const char* function, const char* name)
{
    return FiniteOfType(state, index, lua_type(state, index), function, name);
}

std::optional<float> OptionalFinite(lua_State* state, int index, const char* function, const char* name)
{
    const int type = lua_type(state, index);
    if (type == LUA_TNONE || type == LUA_TNIL)
        return std::nullopt;
    return FiniteOfType(state, index, type, function, name);
}

std::string_view CheckText(lua_State* state, int index, const char* function, const char* name)
{
    const int type = lua_type(state, index);
    if (type != LUA_TSTRING && type != LUA_TNUMBER)
        RaiseScriptError(state, function, "%s must be a string, not %s", name, luaL_typename(state, index));
    std::size_t length = 0;
    const char* text = lua_tolstring(state, index, &length);
    return {text, length};
}

} // namespace Lmf
