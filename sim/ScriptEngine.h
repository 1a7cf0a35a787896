#pragma once
// The Lua script engine: one state shared by every script, run once per play-mode frame.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "scene/Registry.h"
#include "scene/ScreenText.h"
#include "sim/ChunkCache.h"
#include "sim/EngineFunctions.h"
#include "sim/ScriptBudget.h"
#include "sim/ScriptSandbox.h"
#include "sim/SoundPlayer.h"

struct lua_State;

namespace Lmf {

class ScriptEngine {
public:
    // A fresh state with the standard libraries and the engine functions as globals; each call
    // into a script may spend what limits allow. Scripts play on a sound player of the engine's
    // own, or on sound, which must outlive the engine (a play run's, kept across restarts).
    explicit ScriptEngine(ScriptLimits limits = {});
    ScriptEngine(ScriptLimits limits, SoundPlayer& sound);
    ~ScriptEngine();
    ScriptEngine(const ScriptEngine&) = delete;
    ScriptEngine& operator=(const ScriptEngine&) = delete;

    // One frame: runs the script of every active scripted entity that has a transform (its
    // OnStart on its first frame, then OnUpdate with its `self`) and applies what OnUpdate
    // returns to the position; then the timers that are due; then removes the entities scripts
    // destroyed, with their timers. Errors are printed
    // and never stop the frame. All the frame's calls together get the time limit of one; past
    // it the rest are skipped, with one line.
    // Contact callbacks (OnContactEnter, OnContactExit) and GetContacts answer from contacts.
    void Update(Scene& scene, float deltaTime, const ScriptInput& input, const ContactTracker* contacts = nullptr);

    // What this frame's scripts drew and asked for.
    const std::vector<ScreenText>& Texts() const { return targets.texts; }
    const ScriptRequests& Requests() const { return targets.requests; }

    // A script called os.exit: play mode should end (the editor stays).
    bool ExitCalled() const { return sandbox.exitCalled; }

    // The actions IsActionDown and IsActionPressed know; none until this is called.
    void UseActions(ActionMap actions) { targets.actions = std::move(actions); }

private:
    void OpenLibraries();
    void RunEntity(EntityHandle entity, const std::string& path, glm::vec3& position, float deltaTime);
    // The timers due by now, each with its entity as the running one.
    void RunTimers(const Scene& scene);
    void SortContactChanges();
    // OnContactExit and OnContactEnter of the entity's own script, for this frame's changes.
    void RunContactCallbacks(EntityHandle entity, const std::string& path, int self);
    void ApplyWorldChanges(Scene& scene);

    // Declared before the state, which allocates through the budget and plays through the
    // sound player up to its last finalizer.
    ScriptBudget budget;
    ScriptSandbox sandbox;
    std::unique_ptr<SoundPlayer> ownSound;
    ScriptTargets targets;
    lua_State* state;
    ChunkCache chunks;
    std::vector<std::uint32_t> changesBySelf; // places in the tracker's changes, by self
};

} // namespace Lmf
