#pragma once
// The Lua script engine: one state shared by every script, run once per play-mode frame.

#include "scene/Registry.h"
#include "sim/ChunkCache.h"
#include "sim/EngineFunctions.h"
#include "sim/ScriptBudget.h"
#include "sim/ScriptSandbox.h"
#include "sim/SoundPlayer.h"

struct lua_State;

namespace Lmf {

class ScriptEngine {
public:
    // A fresh state with the standard libraries and the engine functions "print",
    // "IsKeyDown", "PlayAnim" and "PlayAudio" as globals; each call into a script may spend
    // what limits allow.
    explicit ScriptEngine(ScriptLimits limits = {});
    ~ScriptEngine();
    ScriptEngine(const ScriptEngine&) = delete;
    ScriptEngine& operator=(const ScriptEngine&) = delete;

    // Runs the script of every active scripted entity that has a transform, then applies
    // what its OnUpdate returns to the position. "IsKeyDown" asks keyDown, and answers
    // nothing when it is empty. Errors are printed and never stop the frame.
    void Update(Scene& scene, float deltaTime, const KeyQuery& keyDown);

    // A script called os.exit: play mode should end (the editor stays).
    bool ExitCalled() const { return sandbox.exitCalled; }

private:
    // Declared before the state, which allocates through the budget and plays through the
    // sound player up to its last finalizer.
    ScriptBudget budget;
    ScriptSandbox sandbox;
    SoundPlayer sound;
    ScriptTargets targets{sound};
    lua_State* state;
    ChunkCache chunks;
};

} // namespace Lmf
