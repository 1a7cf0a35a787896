/*
 * Carries out editor actions on the scene and records each as a step that undo can take back.
 * Creation runs through one helper that makes the entity, records it and then selects it, while
 * deletion records first and destroys last. The key handler at the end maps shortcuts to undo,
 * redo, duplicate and delete, at most one per call.
 */
#include "editor/EditCommands.h"

#include <stdexcept>

#include <GLFW/glfw3.h>
#include <imgui.h>

#include "editor/EntityFactory.h"
#include "base/ConsoleLog.h"
#include "scene/SceneLibrary.h"

namespace Lmf {

namespace {

// make creates the entity, or gives none after saying why. At the entity limit it throws before
// changing anything: the one action is refused with a line, and the scene, the selection and the
// history stay.
template <typename Make>
void CreateAndSelect(EditorState& state, Scene& scene, std::string_view action, Make&& make)
{
    // Taken before make runs, so the step holds the selection as it was before the new entity.
    const EditorFocus before = state.Focus();
    EntityHandle entity = kNullEntity;
    try {
        entity = std::forward<Make>(make)();
    } catch (const std::length_error& error) {
        PrintError(std::string("No entity created: ") + error.what());
        return;
    }
    // A null entity means make has already reported the reason; no step is recorded and the
    // selection stays.
    if (IsNull(entity))
        return;
    state.Record(EntityCreated(scene, entity, before, action));
    state.selectedEntity = entity;
}

} // namespace

void CommandCreateEmpty(EditorState& state, Scene& scene)
{
    CreateAndSelect(state, scene, "Create", [&] { return CreateEmptyEntity(scene); });
}

void CommandCreateModel(EditorState& state, Scene& scene, const std::string& path, const glm::vec3& position)
{
    CreateAndSelect(state, scene, "Create", [&] {
        const EntityHandle entity = CreateModelEntity(scene, path);
        // Placed inside the callable, so the entity already has its position when CreateAndSelect
        // records it.
        scene.get<TransformComponent>(entity).position = position;
        return entity;
    });
}

void CommandCreatePrefab(EditorState& state, Scene& scene, const std::string& path)
{
    CreateAndSelect(state, scene, "Create", [&] {
        const PrefabInstance created = InstantiatePrefab(scene, path);
        if (IsNull(created.entity))
            PrintError("Prefab not created: " + created.error);
        return created.entity;
    });
}

void CommandDuplicate(EditorState& state, Scene& scene, EntityHandle entity)
{
    // With nothing selected, Ctrl+D arrives here with a null handle and does nothing.
    if (scene.valid(entity))
        CreateAndSelect(state, scene, "Duplicate", [&] { return DuplicateEntity(scene, entity); });
}

void CommandDelete(EditorState& state, Scene& scene, EntityHandle entity)
{
    if (!scene.valid(entity))
        return;
    // Must come before the focus changes and the destroy below: the step needs the entity while it
    // still exists, and the focus that still points to it.
    state.Record(EntityEdited(scene, entity, state.Focus(), "Delete"));
    if (state.selectedEntity == entity)
        state.selectedEntity = kNullEntity;
    if (state.animationEntity == entity) {
        state.animationEntity = kNullEntity;
        state.showAnimationEditor = false;
    }
    scene.destroy(entity);
}

void ServeEditKeys(EditorState& state, Scene& scene, EnvironmentSettings& environment)
{
    const ImGuiIO& io = ImGui::GetIO();
    if (ImGui::IsAnyItemActive() || io.WantTextInput || SceneFileDialogOpen(state))
        return;
    // GetKeyIndex turns ImGui's key name into the back end's index; false turns off key repeat.
    const auto pressed = [](ImGuiKey key) { return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key), false); };
    if (io.KeyCtrl && pressed(ImGuiKey_Z)) {
        if (io.KeyShift)
            state.Redo(scene, environment);
        else
            state.Undo(scene, environment);
    } else if (io.KeyCtrl && pressed(ImGuiKey_Y)) {
        state.Redo(scene, environment);
    } else if (io.KeyCtrl && ImGui::IsKeyPressed(GLFW_KEY_D, false)) { // no ImGuiKey for D: the back end's GLFW index
        CommandDuplicate(state, scene, state.selectedEntity);
    } else if (pressed(ImGuiKey_Delete)) {
        CommandDelete(state, scene, state.selectedEntity);
    }
}

} // namespace Lmf
