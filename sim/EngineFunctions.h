#pragma once
// The functions scripts can call: "print", "IsKeyDown", "PlayAnim" and "PlayAudio".

#include <functional>
#include <string_view>

#include "scene/Registry.h"

struct lua_State;

namespace Lmf {

class SoundPlayer;

// Whether the key a script names ("W", "SPACE", ...) is held. The application answers from its
// window, so the engine needs no window library; an empty query means there is no window.
using KeyQuery = std::function<bool(std::string_view keyName)>;

// What the engine functions of one Lua state act on. The scene, entity and keys belong to the
// dispatch in progress and are cleared when it ends, so a script run at any other time (a
// finalizer when the state closes, say) finds nothing to touch.
struct ScriptTargets {
    SoundPlayer& sound;
    Scene* scene = nullptr;
    EntityHandle entity = kNullEntity;
    const KeyQuery* keyDown = nullptr;
};

// Sets the four functions as globals, in that order; the engine's "print" replaces Lua's.
// They act on targets, which must outlive the state.
void RegisterEngineFunctions(lua_State* state, ScriptTargets& targets);

} // namespace Lmf
