#pragma once
// The entity functions: methods on every entity handle (GetPosition, SetVelocity, Destroy, ...)
// and the globals "Find", "FindAll", "Spawn" and "SetCamera".

#include <glm/glm.hpp>

#include "scene/Registry.h"

struct lua_State;

namespace Lmf {

// Sets the globals and prepares the state's handles; after RegisterEngineFunctions.
void RegisterEntityFunctions(lua_State* state);

// Pushes the handle of an entity a script meets during a dispatch: a dead one when the entity
// has left the scene or is leaving it at the end of the frame.
void PushEntityHandle(lua_State* state, EntityHandle entity);

// Pushes a contact normal's three numbers, a zero always as +0.
void PushNormal(lua_State* state, const glm::vec3& normal);

} // namespace Lmf
