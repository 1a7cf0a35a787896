#pragma once
// The editor's commands on the scene. Each is one undoable step (none in play mode) and
// leaves the selection where the user expects it.

#include <string>
#include <utility>

#include "editor/EditorState.h"

namespace Lmf {

// The three that create an entity do nothing but say so in one line when the scene already
// holds the most entities it can.
// Creates an entity ("Entity" with a transform) and selects it.
void CommandCreateEmpty(EditorState& state, Scene& scene);
// Creates an entity showing the model at path and selects it.
void CommandCreateModel(EditorState& state, Scene& scene, const std::string& path);
// A copy of every component of entity, placed where new entities go, and selected.
void CommandDuplicate(EditorState& state, Scene& scene, EntityHandle entity);
// Destroys entity; the selection and the animation editor let go of it.
void CommandDelete(EditorState& state, Scene& scene, EntityHandle entity);

// Any other change to one entity (a component added or removed, a drop, a clip saved).
template <typename Change>
void CommandEditEntity(EditorState& state, Scene& scene, EntityHandle entity, Change&& change)
{
    state.Record(EntityEdited(scene, entity, state.Focus()));
    std::forward<Change>(change)();
}

// A change to the environment settings made at once (a sky image dropped).
template <typename Change>
void CommandEditEnvironment(EditorState& state, const EnvironmentSettings& environment, Change&& change)
{
    state.Record(EnvironmentEdited(environment, state.Focus()));
    std::forward<Change>(change)();
}

// Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z (either Control key), Delete and Ctrl+D, once per key press
// (held keys do not repeat them: a slow frame would make a short hold count twice), unless a
// widget holds the keyboard or the mouse.
void ServeEditKeys(EditorState& state, Scene& scene, EnvironmentSettings& environment);

} // namespace Lmf
