#pragma once
// The Lua script engine: one state shared by every script, run once per play-mode frame.

#include <functional>

#include "scene/Registry.h"
#include "sim/ChunkCache.h"
#include "sim/ScriptBudget.h"
#include "sim/SoundPlayer.h"

struct lua_State;
struct GLFWwindow;

namespace Lmf {

class ScriptEngine {
public:
    // Whether a GLFW key is held in a window. Tests replace it to run without a window.
    using KeyQuery = std::function<bool(GLFWwindow* window, int key)>;

    // A fresh state with the standard libraries and the engine functions "print",
    // "IsKeyDown", "PlayAnim" and "PlayAudio" as globals.
    ScriptEngine();
    ~ScriptEngine();
    ScriptEngine(const ScriptEngine&) = delete;
    ScriptEngine& operator=(const ScriptEngine&) = delete;

    // Runs the script of every active scripted entity that has a transform, then applies
    // what its OnUpdate returns to the position. Errors are printed and never stop the frame.
    void Update(Scene& scene, float deltaTime, GLFWwindow* window);

    // The engine that owns a state, for the engine functions called from Lua.
    static ScriptEngine& Of(lua_State* state);

    // What each call into a script may spend; declared before the state, which allocates through it.
    ScriptBudget budget;
    lua_State* state = nullptr;
    KeyQuery keyPressed;
    SoundPlayer sound;

    // The dispatch in progress, read by the engine functions. Kept after a dispatch ends.
    static inline Scene* currentScene = nullptr;
    static inline GLFWwindow* currentWindow = nullptr;
    static inline EntityHandle currentEntity = kNullEntity;

private:
    ChunkCache chunks;
};

} // namespace Lmf
