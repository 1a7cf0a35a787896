#pragma once
// The steps of running one entity's script once its chunk is loaded.

#include <string>

#include <glm/glm.hpp>

struct lua_State;

namespace Lmf {

// Writes prefix and the error value on top of the stack as one line, then pops the value.
// A value without a text form is named by its type.
void ReportLuaError(lua_State* state, const char* prefix);

// Runs the loaded chunk on top of the stack and drops its results; a failure is reported under
// "[LUA EXEC ERR] ". Pops the chunk either way.
bool RunChunk(lua_State* state);

// Calls the global OnUpdate with deltaTime, the position and, when selfIndex is not 0, the value
// there as a fifth argument. True when it ran: its three results are then on the stack. A
// failure is reported under "[LUA RUNTIME] "; a missing OnUpdate is no failure but not run.
bool CallOnUpdate(lua_State* state, float deltaTime, const glm::vec3& position, int selfIndex = 0);

// Pops OnUpdate's three results, storing each number (or numeric string) that is finite as a
// float in its coordinate. Any other value keeps the coordinate; one that is not finite is
// reported under "[LUA RUNTIME] " with the script's path.
void TakeOnUpdateResults(lua_State* state, glm::vec3& position, const std::string& path);

// Calls the global function name with the values on top of the stack (arguments of them) when
// the script at path defined it: a callback another script left in the shared globals is not
// this entity's. Pops the arguments; an error is reported under "[LUA RUNTIME] ".
void CallOwnCallback(lua_State* state, const char* name, const std::string& path, int arguments);

} // namespace Lmf
