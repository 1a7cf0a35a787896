#pragma once
// What PLAY finds and STOP puts back, so that a test run never changes what the user made.

#include "editor/EditorState.h"
#include "scene/Components.h"
#include "scene/Registry.h"

namespace Lmf {

struct PlayRecord {
    Scene scene; // every entity and component, identifiers and storage orders included
    EnvironmentSettings environment;
    EditorFocus focus; // the selection and the animation editor's entity
};

PlayRecord RecordBeforePlay(const Scene& scene, const EnvironmentSettings& environment, const EditorState& state);

// Puts the scene, the environment and the focus back as PLAY found them.
void RestoreAfterPlay(PlayRecord&& record, Scene& scene, EnvironmentSettings& environment, EditorState& state);

} // namespace Lmf
