// The "Hierarchy" panel: every tagged entity, newest first, "Create Empty", and a context menu
// on each row to duplicate or delete it.
#include <cstdint>

#include <imgui.h>

#include "editor/EditCommands.h"
#include "editor/PanelLayout.h"
#include "editor/Panels.h"

namespace Lmf {

namespace {

enum class RowCommand { None, Duplicate, Delete };

} // namespace

void DrawHierarchy(EditorState& state, Scene& scene)
{
    SetNextPanelPlacement(Panel::Hierarchy);
    ImGui::Begin("Hierarchy");
    if (ImGui::Button("Create Empty"))
        CommandCreateEmpty(state, scene);
    ImGui::Separator();
    // A chosen command waits for the end of the walk, which must not see the scene change.
    RowCommand command = RowCommand::None;
    EntityHandle commandEntity = kNullEntity;
    scene.view<TagComponent>().each([&](EntityHandle entity, TagComponent& tag) {
        ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow;
        if (entity == state.selectedEntity)
            flags |= ImGuiTreeNodeFlags_Selected;
        const void* id = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(entity));
        const bool open = ImGui::TreeNodeEx(id, flags, "%s", tag.tag.c_str());
        if (ImGui::IsItemClicked(0))
            state.selectedEntity = entity;
        if (ImGui::BeginPopupContextItem()) {
            if (ImGui::MenuItem("Duplicate", "Ctrl+D"))
                command = RowCommand::Duplicate;
            if (ImGui::MenuItem("Delete", "Delete"))
                command = RowCommand::Delete;
            if (command != RowCommand::None)
                commandEntity = entity;
            ImGui::EndPopup();
        }
        if (open)
            ImGui::TreePop();
    });
    if (command == RowCommand::Duplicate)
        CommandDuplicate(state, scene, commandEntity);
    else if (command == RowCommand::Delete)
        CommandDelete(state, scene, commandEntity);
    ImGui::End();
}

} // namespace Lmf
