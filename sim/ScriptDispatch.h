#pragma once
// The steps of running one entity's script once its chunk is loaded.

#include <glm/glm.hpp>

struct lua_State;

namespace Lmf {

// Writes prefix and the error value on top of the stack as one line, then pops the value.
// A value without a text form is named by its type.
void ReportLuaError(lua_State* state, const char* prefix);

// Runs the loaded chunk on top of the stack (its results are dropped), then the global
// OnUpdate with deltaTime and the position, and stores each numeric result back in position.
// Each of the two calls runs within the state's script budget, if it has one.
// Leaves the stack as it was before the chunk was pushed.
void RunLoadedScript(lua_State* state, float deltaTime, glm::vec3& position);

} // namespace Lmf
