#pragma once
// Argument checks for the engine functions: a bad argument raises a Lua error whose message
// names the function and the problem, placed at the script's file and line. Each check raises
// through lua_error, so callers keep no object with a destructor alive across them.

#include <optional>
#include <string_view>

struct lua_State;

namespace Lmf {

// Raises "file:line: function: problem" (problem formatted as lua_pushfstring does).
[[noreturn]] void RaiseScriptError(lua_State* state, const char* function, const char* problem, ...);

// A number that stays finite as a 32-bit float.
float CheckFinite(lua_State* state, int index, const char* function, const char* name);
// The same, or nothing for a nil or absent argument.
std::optional<float> OptionalFinite(lua_State* state, int index, const char* function, const char* name);
// A string, or a number in its text form.
std::string_view CheckText(lua_State* state, int index, const char* function, const char* name);

} // namespace Lmf
