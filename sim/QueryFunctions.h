#pragma once
// The world queries scripts can call: "Raycast" and "OverlapBox".

struct lua_State;

namespace Lmf {

// Sets the two globals; after RegisterEntityFunctions.
void RegisterQueryFunctions(lua_State* state);

} // namespace Lmf
