#pragma once
// Script dispatches to measure the engine's against: a Lua state set up as the engine's that
// runs every active scripted entity the way the first engine did (OnUpdate's four arguments, no
// `self`), loading each entity's chunk through a function the benchmark chooses.

#include <lua.hpp>

#include "scene/Components.h"
#include "sim/EngineFunctions.h"
#include "sim/ScriptBudget.h"
#include "sim/ScriptDispatch.h"
#include "sim/SoundPlayer.h"

namespace LmfBench {

class ReferenceDispatch {
public:
    ReferenceDispatch()
        : state(luaL_newstate())
    {
        luaL_openlibs(state);
        Lmf::RegisterEngineFunctions(state, targets);
        Lmf::AttachScriptBudget(state, budget);
    }
    ~ReferenceDispatch() { lua_close(state); }
    ReferenceDispatch(const ReferenceDispatch&) = delete;
    ReferenceDispatch& operator=(const ReferenceDispatch&) = delete;

    lua_State* State() const { return state; }

    // load(path) pushes the chunk and returns LUA_OK, or pushes the message and returns the failure.
    template <typename Load>
    void Update(Lmf::Scene& scene, float deltaTime, Load&& load)
    {
        targets.scene = &scene;
        scene.view<Lmf::ScriptComponent, Lmf::TransformComponent>().each(
            [&](Lmf::EntityHandle entity, const Lmf::ScriptComponent& script, Lmf::TransformComponent& transform) {
                targets.entity = entity;
                if (load(script.path) != LUA_OK) {
                    Lmf::ReportLuaError(state, "[LUA ERR] ");
                    return;
                }
                if (Lmf::RunChunk(state) && Lmf::CallOnUpdate(state, deltaTime, transform.position))
                    Lmf::TakeOnUpdateResults(state, transform.position, script.path);
            });
        targets.scene = nullptr;
    }

private:
    Lmf::ScriptBudget budget;
    Lmf::SoundPlayer sound;
    Lmf::ScriptTargets targets{sound};
    lua_State* state;
};

} // namespace LmfBench
