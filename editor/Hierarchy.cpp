// The "Hierarchy" panel: every tagged entity, newest first, "Create Empty", and a context menu
// on each row to duplicate, delete or save it as a prefab.
#include <cstdint>

#include <imgui.h>

#include "editor/EditCommands.h"
#include "editor/Panels.h"

namespace Lmf {

namespace {

enum class RowCommand { None, Duplicate, Delete, SavePrefab };

} // namespace

void DrawHierarchy(EditorState& state, Scene& scene)
{
    BeginPanel(Panel::Hierarchy);
    if (ImGui::Button("Create Empty"))
        CommandCreateEmpty(state, scene);
    ImGui::Separator();
    // Only the rows in sight are submitted: the clipper stands in for the others by their height.
    // Row i is the i-th tag of their storage newest first, the order a view walks. A command
    // chosen in a row's menu waits for the end of the walk, which must not see the scene change.
    RowCommand command = RowCommand::None;
    EntityHandle commandEntity = kNullEntity;
    const auto& tags = scene.storage<TagComponent>();
    const int count = static_cast<int>(tags.size());
    ImGuiListClipper clipper;
    clipper.Begin(count);
    // A row to bring into view is submitted wherever it is, so it can scroll itself there.
    const bool reveal = state.revealSelection && scene.valid(state.selectedEntity) &&
                        tags.contains(state.selectedEntity);
    if (reveal) {
        const int row = count - 1 - static_cast<int>(tags.index(state.selectedEntity));
        clipper.ForceDisplayRangeByIndices(row, row + 1);
    }
    while (clipper.Step())
        for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
            const EntityHandle entity = tags.rbegin()[row];
            ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow;
            if (entity == state.selectedEntity)
                flags |= ImGuiTreeNodeFlags_Selected;
            const void* id = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(entity));
            const bool open = ImGui::TreeNodeEx(id, flags, "%s", tags.get(entity).tag.c_str());
            if (reveal && entity == state.selectedEntity && !ImGui::IsItemVisible())
                ImGui::SetScrollHereY();
            if (ImGui::IsItemClicked(0))
                state.selectedEntity = entity;
            if (ImGui::BeginPopupContextItem()) {
                if (ImGui::MenuItem("Duplicate", "Ctrl+D"))
                    command = RowCommand::Duplicate;
                if (ImGui::MenuItem("Delete", "Delete"))
                    command = RowCommand::Delete;
                if (ImGui::MenuItem("Save as Prefab"))
                    command = RowCommand::SavePrefab;
                if (command != RowCommand::None)
                    commandEntity = entity;
                ImGui::EndPopup();
            }
            if (open)
                ImGui::TreePop();
        }
    if (command == RowCommand::Duplicate)
        CommandDuplicate(state, scene, commandEntity);
    else if (command == RowCommand::Delete)
        CommandDelete(state, scene, commandEntity);
    else if (command == RowCommand::SavePrefab)
        RequestSavePrefab(state, scene, commandEntity);
    state.revealSelection = false;
    ImGui::End();
}

} // namespace Lmf
