#pragma once
// The global functions scripts can call: the first four ("print", "IsKeyDown", "PlayAnim",
// "PlayAudio") and the input, time, text and flow functions. The entity functions are in
// EntityFunctions.h.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <glm/glm.hpp>

#include "scene/Registry.h"
#include "scene/ScreenText.h"
#include "sim/GamePads.h"
#include "sim/InputActions.h"
#include "sim/SavedData.h"
#include "sim/ScriptHandles.h"
#include "sim/ScriptTimers.h"
#include "sim/TagIndex.h"
#include "sim/WorldQueries.h"

struct lua_State;

namespace Lmf {

class SoundPlayer;
class ContactTracker;

// Whether the key or mouse button a script names ("W", "SPACE", "LEFT", ...) is down. The
// application answers from its window, so the engine needs no window library.
using KeyQuery = std::function<bool(std::string_view keyName)>;

// What scripts may read of the user's input this frame. An empty keyDown means there is no
// window: "IsKeyDown" then answers nothing, as it always has.
struct ScriptInput {
    KeyQuery keyDown;
    KeyQuery keyPressed;              // went down since the last frame, however briefly
    KeyQuery mouseDown;
    std::optional<glm::vec2> mouse;   // in the play view, (0, 0) top left to (1, 1) bottom right
    PadStates pads{};                 // the gamepads' states this frame
};

// What scripts asked of the application, to be done once the frame's scripts have run.
struct ScriptRequests {
    bool restart = false;
    std::optional<std::string> loadScene;
};

inline constexpr std::size_t kMaxTextsPerFrame = 256;
inline constexpr std::size_t kMaxTextBytes = 1024;

// What the engine functions of one Lua state act on. The scene, entity and input belong to the
// dispatch in progress and are cleared when it ends, so a script run at any other time (a
// finalizer when the state closes, say) finds nothing to touch.
struct ScriptTargets {
    SoundPlayer& sound;
    Scene* scene = nullptr;
    EntityHandle entity = kNullEntity;
    const ScriptInput* input = nullptr;
    const ContactTracker* contacts = nullptr;
    bool selfMoved = false; // the running OnUpdate's own entity was moved by SetPosition

    double time = 0.0; // seconds of play in this state, this frame included
    ScriptHandles handles;
    ScriptTimers timers;
    SavedData saved;
    TagIndex tags;
    PadLayer pads;      // fed from input at the start of every dispatch
    ActionMap actions;  // the input map's

    std::unordered_set<EntityHandle> doomed; // destroyed this frame; they leave at its end
    std::vector<ScreenText> texts;           // this frame's
    WorldQueries queries;
    std::vector<EntityHandle> overlapping; // OverlapBox's answer, kept for its buffer
    ScriptRequests requests;
};

// The targets a state's functions were registered with.
ScriptTargets& TargetsOf(lua_State* state);

// Sets the global functions, "print" first, then "IsKeyDown", "PlayAnim", "PlayAudio" and the
// rest; the engine's "print" replaces Lua's. They act on targets, which must outlive the state.
void RegisterEngineFunctions(lua_State* state, ScriptTargets& targets);

} // namespace Lmf
