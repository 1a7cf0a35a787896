#include "editor/EditCommands.h"

#include <GLFW/glfw3.h>
#include <imgui.h>

#include "editor/EntityFactory.h"
#include "base/ConsoleLog.h"
#include "scene/SceneLibrary.h"

namespace Lmf {

namespace {

void SelectCreated(EditorState& state, Scene& scene, EntityHandle entity, const EditorFocus& before,
                   std::string_view action)
{
    state.Record(EntityCreated(scene, entity, before, action));
    state.selectedEntity = entity;
}

} // namespace

void CommandCreateEmpty(EditorState& state, Scene& scene)
{
    const EditorFocus before = state.Focus();
    SelectCreated(state, scene, CreateEmptyEntity(scene), before, "Create");
}

void CommandCreateModel(EditorState& state, Scene& scene, const std::string& path)
{
    const EditorFocus before = state.Focus();
    SelectCreated(state, scene, CreateModelEntity(scene, path), before, "Create");
}

void CommandCreatePrefab(EditorState& state, Scene& scene, const std::string& path)
{
    const EditorFocus before = state.Focus();
    const PrefabInstance created = InstantiatePrefab(scene, path);
    if (IsNull(created.entity))
        PrintError("Prefab not created: " + created.error);
    else
        SelectCreated(state, scene, created.entity, before, "Create");
}

void CommandDuplicate(EditorState& state, Scene& scene, EntityHandle entity)
{
    if (!scene.valid(entity))
        return;
    const EditorFocus before = state.Focus();
    SelectCreated(state, scene, DuplicateEntity(scene, entity), before, "Duplicate");
}

void CommandDelete(EditorState& state, Scene& scene, EntityHandle entity)
{
    if (!scene.valid(entity))
        return;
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
    if (ImGui::IsAnyItemActive() || io.WantTextInput)
        return;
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
