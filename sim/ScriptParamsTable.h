#pragma once
// The parameters the inspector gave an entity's script, as the table self.params.

#include "scene/Components.h"

struct lua_State;

namespace Lmf {

// Sets the field "params" of the table at selfIndex to a new table of the parameters: numbers
// as the decimals the inspector shows (0.1, not the float nearest it; whole ones as integers),
// strings, booleans.
void SetScriptParams(lua_State* state, int selfIndex, const ScriptParams& params);

} // namespace Lmf
