#include "sim/ScriptParamsTable.h"

#include <charconv>
#include <cmath>

#include <lua.hpp>

namespace Lmf {

namespace {

// The double of a float's shortest decimal text.
lua_Number Decimal(float value)
{
    char digits[32];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    double number = value;
    std::from_chars(digits, written.ptr, number);
    return number;
}

// A whole number as an integer, as a script would write it: 5 prints as 5, not 5.0.
void PushValue(lua_State* state, float value)
{
    const lua_Number number = Decimal(value);
    if (std::floor(number) == number && std::abs(number) < 9.0e15)
        lua_pushinteger(state, static_cast<lua_Integer>(number));
    else
        lua_pushnumber(state, number);
}
void PushValue(lua_State* state, bool value) { lua_pushboolean(state, value); }
void PushValue(lua_State* state, const std::string& value) { lua_pushlstring(state, value.data(), value.size()); }

} // namespace

void SetScriptParams(lua_State* state, int selfIndex, const ScriptParams& params)
{
    selfIndex = lua_absindex(state, selfIndex);
    lua_createtable(state, 0, static_cast<int>(params.size()));
    for (const auto& [name, value] : params) {
        std::visit([state](const auto& held) { PushValue(state, held); }, value);
        lua_setfield(state, -2, name.c_str());
    }
    lua_setfield(state, selfIndex, "params");
}

} // namespace Lmf
