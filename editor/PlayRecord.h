#pragma once
// What PLAY finds and STOP puts back, so that a test run never changes what the user made.

#include <optional>

#include "editor/EditorState.h"
#include "scene/Components.h"
#include "scene/Registry.h"
#include "scene/SceneState.h"

namespace Lmf {

struct PlayRecord {
    Scene scene; // every entity and component, identifiers and storage orders included
    EnvironmentSettings environment;
    EditorFocus focus; // the selection and the animation editor's entity
};

// PLAY in edit mode, STOP in play mode, as the toolbar's button asks. PLAY makes a widget edit in
// progress its own step, pauses history (nothing made in play mode is recorded; undo and redo
// wait) and keeps the scene, the environment and the focus in record. STOP drops a widget edit
// made in play mode, puts them back as PLAY found them, and history records again from there.
void SwitchPlayMode(SceneState& mode, std::optional<PlayRecord>& record, Scene& scene,
                    EnvironmentSettings& environment, EditorState& state);

} // namespace Lmf
