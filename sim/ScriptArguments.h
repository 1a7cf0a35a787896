#pragma once
// Argument checks for the engine functions: a bad argument raises a Lua error whose message
// names the function and the problem, placed at the script's file and line. Each check raises
// through lua_error, so callers keep no object with a destructor alive across them.

#include <cmath>
#include <optional>
#include <string_view>

#include <lua.hpp>

namespace Lmf {

// Raises "file:line: function: problem" (problem formatted as lua_pushfstring does).
[[noreturn]] void RaiseScriptError(lua_State* state, const char* function, const char* problem, ...);

// Raises the error of a number argument that is not one (type) or not finite (number).
[[noreturn]] void RaiseNotFinite(lua_State* state, int type, lua_Number number, const char* function, const char* name);

// The argument at index, of the type given, as a number that stays finite as a 32-bit float.
// Inline, with the errors apart: games pass several numbers in most calls.
inline float FiniteOfType(lua_State* state, int index, int type, const char* function, const char* name)
{
    const lua_Number number = type == LUA_TNUMBER ? lua_tonumber(state, index) : 0.0;
    const auto value = static_cast<float>(number);
    if (type != LUA_TNUMBER || !std::isfinite(value))
        RaiseNotFinite(state, type, number, function, name);
    return value;
}

// A number that stays finite as a 32-bit float.
inline float CheckFinite(lua_State* state, int index, const char* function, const char* name)
{
    return FiniteOfType(state, index, lua_type(state, index), function, name);
}

// The same, or nothing for a nil or absent argument.
inline std::optional<float> OptionalFinite(lua_State* state, int index, const char* function, const char* name)
{
    const int type = lua_type(state, index);
    if (type == LUA_TNONE || type == LUA_TNIL)
        return std::nullopt;
    return FiniteOfType(state, index, type, function, name);
}
// A string, or a number in its text form.
std::string_view CheckText(lua_State* state, int index, const char* function, const char* name);

} // namespace Lmf
