#pragma once
// The editor's commands on the scene. Each is one undoable step (none in play mode) and
// leaves the selection where the user expects it.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "editor/EditorState.h"

namespace Lmf {

// The three that create an entity do nothing but say so in one line when the scene already
// holds the most entities it can.
// Creates an entity ("Entity" with a transform) and selects it.
void CommandCreateEmpty(EditorState& state, Scene& scene);
// Creates an entity showing the model at path, placed at position, and selects it.
void CommandCreateModel(EditorState& state, Scene& scene, const std::string& path,
                        const glm::vec3& position = glm::vec3(0.0f));
// Creates the entity a prefab file holds and selects it; a prefab that does not read says why.
void CommandCreatePrefab(EditorState& state, Scene& scene, const std::string& path);
// A copy of every component of entity, placed where new entities go, and selected.
void CommandDuplicate(EditorState& state, Scene& scene, EntityHandle entity);
// Destroys entity; the selection and the animation editor let go of it.
void CommandDelete(EditorState& state, Scene& scene, EntityHandle entity);

// Any other change to one entity (a component added or removed, a drop, a clip saved); the
// step is named by action and the entity's tag ("Add Camera to \"Player\"").
template <typename Change>
void CommandEditEntity(EditorState& state, Scene& scene, EntityHandle entity, std::string_view action,
                       Change&& change)
{
    state.Record(EntityEdited(scene, entity, state.Focus(), action));
    std::forward<Change>(change)();
}

// A change to the environment settings made at once (a sky image dropped), one step named name.
template <typename Change>
void CommandEditEnvironment(EditorState& state, const EnvironmentSettings& environment, std::string name,
                            Change&& change)
{
    state.Record(EnvironmentEdited(environment, state.Focus(), std::move(name)));
    std::forward<Change>(change)();
}

// A load replacing the whole scene and environment; load returns whether it succeeded. A widget
// edit in progress becomes its own step first, since what it holds belongs to the scene being
// replaced. The load is the step before when it succeeds; with none it is not recorded. Returns
// what load returned.
template <typename Load>
bool CommandLoadScene(EditorState& state, std::optional<EditStep> before, Load&& load)
{
    CommitWidgetEdit(state);
    const bool loaded = std::forward<Load>(load)();
    if (loaded && before)
        state.Record(std::move(*before));
    return loaded;
}

// The same for a load of the open scene's own file, one step named stepName; with no name (a
// held Ctrl+L loading again in the same press) it is not recorded.
template <typename Load>
bool CommandLoadScene(EditorState& state, const Scene& scene, const EnvironmentSettings& environment,
                      std::optional<std::string> stepName, Load&& load)
{
    std::optional<EditStep> before;
    if (stepName)
        before = SceneReplaced(scene, environment, state.Focus(), std::move(*stepName));
    return CommandLoadScene(state, std::move(before), std::forward<Load>(load));
}

// Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z (either Control key), Delete and Ctrl+D, once per key press
// (held keys do not repeat them: a slow frame would make a short hold count twice), unless a
// widget holds the keyboard or the mouse, or a dialog waits for an answer.
void ServeEditKeys(EditorState& state, Scene& scene, EnvironmentSettings& environment);

} // namespace Lmf
