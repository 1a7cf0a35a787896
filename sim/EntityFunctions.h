#pragma once
// The entity functions: methods on every entity handle (GetPosition, SetVelocity, Destroy, ...)
// and the globals "Find", "FindAll", "Spawn" and "SetCamera".

struct lua_State;

namespace Lmf {

// Sets the globals and prepares the state's handles; after RegisterEngineFunctions.
void RegisterEntityFunctions(lua_State* state);

} // namespace Lmf
