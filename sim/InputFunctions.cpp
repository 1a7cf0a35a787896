/*
 * Gives scripts global functions for pad buttons, axes and named actions. Each checks its
 * arguments, reads the state held by the ScriptTargets of the Lua state and pushes one result. The
 * pad functions take an optional pad number; the action functions look up a binding list by name
 * and leave the test to AnyBindingDown or AnyBindingPressed. The checks rely on RaiseScriptError
 * not returning, since the lines after it use the value it rejects.
 */
#include "sim/InputFunctions.h"

#include <string>

#include <lua.hpp>

#include "sim/EngineFunctions.h"
#include "sim/GamePads.h"
#include "sim/InputActions.h"
#include "sim/ScriptArguments.h"

namespace Lmf {

namespace {

// The pad argument at index, 1 to kMaxPads (1 when left out), as a place from 0.
int CheckPad(lua_State* state, int index, const char* function)
{
    if (lua_isnoneornil(state, index))
        return 0;
    int isInteger = 0;
    const lua_Integer pad = lua_tointegerx(state, index, &isInteger);
    // lua_tointegerx also converts text such as "2", so the type is checked as well; 2.0 passes
    // and 1.5 does not. The range is tested before the narrowing to int and keeps the index inside
    // PadStates.
    if (!isInteger || lua_type(state, index) != LUA_TNUMBER || pad < 1 || pad > kMaxPads)
        RaiseScriptError(state, function, "the pad must be a whole number from 1 to %d", kMaxPads);
    return static_cast<int>(pad - 1);
}

int CheckButton(lua_State* state, const char* function)
{
    const std::optional<int> button = PadButtonIndex(CheckText(state, 1, function, "the button name"));
    if (!button)
        RaiseScriptError(state, function, "unknown button '%s'", lua_tostring(state, 1));
    return *button;
}

int IsButtonDown(lua_State* state)
{
    const int button = CheckButton(state, "IsButtonDown");
    // The button is checked before the pad, so with both wrong the script hears about the button.
    lua_pushboolean(state, TargetsOf(state).pads.Down(CheckPad(state, 2, "IsButtonDown"), button));
    return 1;
}

int IsButtonPressed(lua_State* state)
{
    const int button = CheckButton(state, "IsButtonPressed");
    lua_pushboolean(state, TargetsOf(state).pads.Pressed(CheckPad(state, 2, "IsButtonPressed"), button));
    return 1;
}

int GetAxis(lua_State* state)
{
    const std::optional<int> axis = PadAxisIndex(CheckText(state, 1, "GetAxis", "the axis name"));
    if (!axis)
        RaiseScriptError(state, "GetAxis", "unknown axis '%s'", lua_tostring(state, 1));
    lua_pushnumber(state, TargetsOf(state).pads.Axis(CheckPad(state, 2, "GetAxis"), *axis));
    return 1;
}

// The bindings of the action the first argument names.
const std::vector<InputBinding>& CheckAction(lua_State* state, const char* function)
{
    const std::string_view name = CheckText(state, 1, function, "the action name");
    const ScriptTargets& targets = TargetsOf(state);
    const auto found = targets.actions.actions.find(std::string(name));
    if (found == targets.actions.actions.end())
        RaiseScriptError(state, function, "unknown action '%s' (the actions are those of %s)", lua_tostring(state, 1),
                         kInputMapPath);
    // Refers into the targets' own map without a copy, so it holds only while that entry stays
    // there.
    return found->second;
}

int IsActionDown(lua_State* state)
{
    const ScriptTargets& targets = TargetsOf(state);
    lua_pushboolean(state, AnyBindingDown(CheckAction(state, "IsActionDown"), targets.input, targets.pads));
    return 1;
}

int IsActionPressed(lua_State* state)
{
    const ScriptTargets& targets = TargetsOf(state);
    // One binding going down is enough, even while another of the same action is held: PAD_A
    // pressed during a held SPACE counts.
    lua_pushboolean(state, AnyBindingPressed(CheckAction(state, "IsActionPressed"), targets.input, targets.pads));
    return 1;
}

} // namespace

void RegisterInputFunctions(lua_State* state)
{
    lua_pushglobaltable(state);
    const luaL_Reg functions[] = {
        {"IsButtonDown", IsButtonDown}, {"IsButtonPressed", IsButtonPressed}, {"GetAxis", GetAxis},
        {"IsActionDown", IsActionDown}, {"IsActionPressed", IsActionPressed}, {nullptr, nullptr},
    };
    // Fills the table on top of the stack, here the globals, up to the null pair; the pop then
    // leaves the stack as it was.
    luaL_setfuncs(state, functions, 0);
    lua_pop(state, 1);
}

} // namespace Lmf
