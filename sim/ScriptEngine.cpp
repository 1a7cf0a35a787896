#include "sim/ScriptEngine.h"

#include <stdexcept>

#include <GLFW/glfw3.h>
#include <lua.hpp>

#include "scene/Components.h"
#include "sim/EngineFunctions.h"
#include "sim/ScriptDispatch.h"

namespace Lmf {

namespace {

lua_State* NewState()
{
    lua_State* state = luaL_newstate();
    if (!state)
        throw std::runtime_error("Failed to create the Lua state");
    return state;
}

bool IsGlfwKeyPressed(GLFWwindow* window, int key) { return glfwGetKey(window, key) == GLFW_PRESS; }

} // namespace

ScriptEngine::ScriptEngine()
    : state(NewState())
    , keyPressed(IsGlfwKeyPressed)
    , chunks(state)
{
    *static_cast<ScriptEngine**>(lua_getextraspace(state)) = this;
    AttachScriptBudget(state, budget);
    luaL_openlibs(state);
    RegisterEngineFunctions(state);
}

ScriptEngine::~ScriptEngine() { lua_close(state); }

ScriptEngine& ScriptEngine::Of(lua_State* state) { return **static_cast<ScriptEngine**>(lua_getextraspace(state)); }

void ScriptEngine::Update(Scene& scene, float deltaTime, GLFWwindow* window)
{
    currentScene = &scene;
    currentWindow = window;
    scene.view<ScriptComponent, TransformComponent>().each(
        [&](EntityHandle entity, const ScriptComponent& script, TransformComponent& transform) {
            if (!script.active || script.path.empty())
                return;
            currentEntity = entity;
            if (chunks.Load(script.path) != LUA_OK) {
                ReportLuaError(state, "[LUA ERR] ");
                return;
            }
            RunLoadedScript(state, deltaTime, transform.position);
        });
}

} // namespace Lmf
