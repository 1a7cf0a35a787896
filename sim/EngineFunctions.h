#pragma once
// The functions scripts can call: "print", "IsKeyDown", "PlayAnim" and "PlayAudio".

struct lua_State;

namespace Lmf {

// Sets the four functions as globals, in that order; the engine's "print" replaces Lua's.
void RegisterEngineFunctions(lua_State* state);

} // namespace Lmf
