/*
 * Runs the Lua chunks of scripted entities once per frame in a single shared state and carries
 * their effects back into the scene. Update resets the per-frame data and sorts the contact
 * changes, then RunEntity takes an entity through its chunk, OnStart, contact callbacks and
 * OnUpdate, and the due timers follow. The engine functions find the scene, input and running
 * entity in the shared targets, whose scene and input pointers are set only while a DispatchScope
 * lives. Entities to be destroyed wait in targets.doomed until ApplyWorldChanges removes them,
 * after the dispatch has ended.
 */
#include "sim/ScriptEngine.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include <lua.hpp>

#include "base/ConsoleLog.h"
#include "scene/Components.h"
#include "sim/Contacts.h"
#include "sim/EntityFunctions.h"
#include "sim/QueryFunctions.h"
#include "sim/ScriptDispatch.h"
#include "sim/InputFunctions.h"
#include "sim/SoundFunctions.h"
#include "sim/ScriptParamsTable.h"

namespace Lmf {

namespace {

lua_State* NewState()
{
    lua_State* state = luaL_newstate();
    // Thrown from a member initializer, so the engine's destructor does not run and lua_close is
    // not reached with a null state.
    if (!state)
        throw std::runtime_error("Failed to create the Lua state");
    return state;
}

// Points the engine functions at one dispatch, and away from it again however it ends.
class DispatchScope {
public:
    DispatchScope(ScriptTargets& targets, Scene& scene, const ScriptInput& input)
        : targets(targets)
    {
        targets.scene = &scene;
        targets.input = &input;
    }
    ~DispatchScope()
    {
        targets.scene = nullptr;
        targets.entity = kNullEntity;
        targets.input = nullptr;
        // Update sets this one before the scope opens; it is cleared here with the rest, so
        // contact callbacks must run inside the scope.
        targets.contacts = nullptr;
    }
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;

private:
    ScriptTargets& targets;
};

} // namespace

ScriptEngine::ScriptEngine(ScriptLimits limits)
    : budget{limits}
    , ownSound(std::make_unique<SoundPlayer>())
    , targets{*ownSound}
    , state(NewState())
    , chunks(state)
{
    OpenLibraries();
}

ScriptEngine::ScriptEngine(ScriptLimits limits, SoundPlayer& sound)
    : budget{limits}
    , targets{sound}
    , state(NewState())
    , chunks(state)
{
    OpenLibraries();
}

void ScriptEngine::OpenLibraries()
{
    luaL_openlibs(state);
    OpenScriptSandbox(state, sandbox);
    RegisterEngineFunctions(state, targets);
    RegisterEntityFunctions(state);
    RegisterSoundFunctions(state);
    RegisterInputFunctions(state);
    RegisterQueryFunctions(state);
    AttachScriptBudget(state, budget);
}

// The body runs before the members are destroyed, so finalizers called by lua_close still find the
// budget, the targets and the sound player.
ScriptEngine::~ScriptEngine() { lua_close(state); }

void ScriptEngine::Update(Scene& scene, float deltaTime, const ScriptInput& input, const ContactTracker* contacts)
{
    chunks.BeginFrame();
    BeginScriptFrame(budget);
    targets.time += deltaTime;
    targets.texts.clear();
    targets.requests = {};
    targets.tags.Invalidate();
    targets.handles.Sweep(state, scene);
    targets.contacts = contacts;
    targets.pads.Feed(input.pads);
    targets.queries.Forget(); // the step moved bodies since the last frame
    SortContactChanges();
    {
        const DispatchScope dispatch(targets, scene, input);
        scene.view<ScriptComponent, TransformComponent>().each(
            [&](EntityHandle entity, const ScriptComponent& script, TransformComponent& transform) {
                // Once the frame's time is spent, the chunk's call is skipped and so is the rest.
                if (script.active && !script.path.empty() && !targets.doomed.contains(entity))
                    RunEntity(entity, script.path, transform.position, deltaTime);
            });
        RunTimers(scene);
    }
    if (budget.frameSkipped)
        PrintError("[LUA RUNTIME] stopped: this frame's scripts ran longer than " +
                   std::to_string(budget.limits.time.count()) +
                   " ms together; the rest of the frame's script calls were skipped");
    // Waits until the view has been walked: destroying an entity inside the loop would change the
    // component storage being iterated.
    ApplyWorldChanges(scene);
}

void ScriptEngine::RunEntity(EntityHandle entity, const std::string& path, glm::vec3& position, float deltaTime)
{
    targets.entity = entity;
    if (chunks.Load(path) != LUA_OK) {
        ReportLuaError(state, "[LUA ERR] ");
        return;
    }
    if (!RunChunk(state))
        return;
    // Push must come before Start, which answers false for an entity without a slot. Both follow a
    // successful load and run, so a script that fails earlier keeps its OnStart for a later frame.
    targets.handles.Push(state, entity);
    const int self = lua_gettop(state);
    if (targets.handles.Start(entity)) {
        SetScriptParams(state, self, targets.scene->get<ScriptComponent>(entity).params);
        lua_pushvalue(state, self);
        CallOwnCallback(state, "OnStart", path, 1);
    }
    RunContactCallbacks(entity, path, self);
    // Reset after OnStart and the contact callbacks, so only a move made during OnUpdate makes its
    // three returned values be dropped instead of overwriting that move.
    targets.selfMoved = false;
    if (!targets.doomed.contains(entity) && CallOnUpdate(state, deltaTime, position, self)) {
        if (targets.selfMoved)
            lua_pop(state, 3);
        else
            TakeOnUpdateResults(state, position, path);
        targets.queries.Moved(*targets.scene, entity);
    }
    // Drops self and whatever is left above it, so the stack does not grow from entity to entity.
    lua_settop(state, self - 1);
}

void ScriptEngine::RunTimers(const Scene& scene)
{
    // An entity's timers stop with its script: at its Destroy.
    targets.timers.Run(state, targets.time, [&](EntityHandle owner) {
        // A timer with a null owner skips both tests and runs with no current entity.
        if (!IsNull(owner) && (!scene.valid(owner) || targets.doomed.contains(owner)))
            return false;
        targets.entity = owner;
        return true;
    });
}

void ScriptEngine::SortContactChanges()
{
    // Emptied even when there is no tracker: RunContactCallbacks tests only this list before it
    // dereferences targets.contacts.
    changesBySelf.clear();
    if (!targets.contacts)
        return;
    const std::span<const ContactChange> changes = targets.contacts->Changes();
    for (std::uint32_t i = 0; i < changes.size(); ++i)
        changesBySelf.push_back(i);
    // Stable: each entity's ends still come before its begins.
    std::stable_sort(changesBySelf.begin(), changesBySelf.end(),
                     [&changes](std::uint32_t a, std::uint32_t b) { return changes[a].self < changes[b].self; });
}

void ScriptEngine::RunContactCallbacks(EntityHandle entity, const std::string& path, int self)
{
    if (changesBySelf.empty())
        return;
    const std::span<const ContactChange> changes = targets.contacts->Changes();
    // Relies on the order made by SortContactChanges. With selves 7, 3, 7 the sorted places are 1,
    // 0, 2; a search for 7 lands on place 0, and the loop then takes 0 and 2.
    auto place = std::lower_bound(changesBySelf.begin(), changesBySelf.end(), entity,
                                  [&changes](std::uint32_t i, EntityHandle e) { return changes[i].self < e; });
    for (; place != changesBySelf.end() && changes[*place].self == entity; ++place) {
        // Tested before each change, since the previous callback may have destroyed this entity.
        if (targets.doomed.contains(entity))
            return;
        const ContactChange& change = changes[*place];
        lua_pushvalue(state, self);
        PushEntityHandle(state, change.contact.other);
        lua_pushlstring(state, change.contact.otherTag.data(), change.contact.otherTag.size());
        if (!change.began) {
            CallOwnCallback(state, "OnContactExit", path, 3);
            continue;
        }
        // Adds three numbers to self, the other handle and the tag, hence 6 arguments against 3
        // for OnContactExit.
        PushNormal(state, change.contact.normal);
        CallOwnCallback(state, "OnContactEnter", path, 6);
    }
}

void ScriptEngine::ApplyWorldChanges(Scene& scene)
{
    // In identifier order, so the free list and the next identifiers do not depend on hashing.
    std::vector<EntityHandle> leaving(targets.doomed.begin(), targets.doomed.end());
    std::sort(leaving.begin(), leaving.end());
    for (const EntityHandle entity : leaving) {
        targets.handles.Kill(state, entity);
        targets.timers.EndWith(state, entity);
        if (scene.valid(entity))
            scene.destroy(entity);
    }
    targets.doomed.clear();
}

} // namespace Lmf
