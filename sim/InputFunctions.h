#pragma once
// The gamepad and action functions scripts call: "IsButtonDown", "IsButtonPressed", "GetAxis",
// "IsActionDown" and "IsActionPressed".

struct lua_State;

namespace Lmf {

// Sets the globals; after RegisterEngineFunctions, whose targets they read.
void RegisterInputFunctions(lua_State* state);

} // namespace Lmf
