#include "sim/ScriptEngine.h"

#include <stdexcept>

#include <lua.hpp>

#include "scene/Components.h"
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

// Points the engine functions at one dispatch, and away from it again however it ends.
class DispatchScope {
public:
    DispatchScope(ScriptTargets& targets, Scene& scene, const KeyQuery& keyDown)
        : targets(targets)
    {
        targets.scene = &scene;
        targets.keyDown = &keyDown;
    }
    ~DispatchScope()
    {
        targets.scene = nullptr;
        targets.entity = kNullEntity;
        targets.keyDown = nullptr;
    }
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;

private:
    ScriptTargets& targets;
};

} // namespace

ScriptEngine::ScriptEngine(ScriptLimits limits)
    : budget{limits}
    , state(NewState())
    , chunks(state)
{
    luaL_openlibs(state);
    OpenScriptSandbox(state, sandbox);
    RegisterEngineFunctions(state, targets);
    AttachScriptBudget(state, budget);
}

ScriptEngine::~ScriptEngine() { lua_close(state); }

void ScriptEngine::Update(Scene& scene, float deltaTime, const KeyQuery& keyDown)
{
    const DispatchScope dispatch(targets, scene, keyDown);
    scene.view<ScriptComponent, TransformComponent>().each(
        [&](EntityHandle entity, const ScriptComponent& script, TransformComponent& transform) {
            if (!script.active || script.path.empty())
                return;
            targets.entity = entity;
            if (chunks.Load(script.path) != LUA_OK) {
                ReportLuaError(state, "[LUA ERR] ");
                return;
            }
            RunLoadedScript(state, deltaTime, transform.position);
        });
}

} // namespace Lmf
