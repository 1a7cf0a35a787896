// The "Hierarchy" panel: "Create Empty", a filter on the tags, then every tagged entity the filter
// leaves, newest first, with a context menu on each row to duplicate, delete or save it as a prefab.
#include <algorithm>
#include <cstdint>
#include <vector>

#include <imgui.h>

#include "editor/EditCommands.h"
#include "editor/HierarchyFilter.h"
#include "editor/Panels.h"

namespace Lmf {

namespace {

enum class RowCommand { None, Duplicate, Delete, SavePrefab };

// The filter field, full width; Escape empties it, in the field or anywhere over the panel.
void DrawFilter(EditorState& state)
{
    ImGui::SetNextItemWidth(-1.0f);
    ImGui::InputTextWithHint("##Filter", "Filter", state.hierarchyFilter, sizeof(state.hierarchyFilter));
    // The field itself reverts and lets go on Escape; the press then clears it all.
    const bool escape = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false);
    const bool typingElsewhere = ImGui::GetIO().WantTextInput && !ImGui::IsItemActive();
    if (escape && (ImGui::IsItemDeactivated() ||
                   (ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows) && !typingElsewhere)))
        state.hierarchyFilter[0] = '\0';
}

// The entities whose rows the filter leaves, newest first.
std::vector<EntityHandle> FilteredRows(Scene& scene, const char* filter)
{
    const auto& tags = scene.storage<TagComponent>();
    std::vector<EntityHandle> rows;
    for (auto it = tags.rbegin(); it != tags.rend(); ++it)
        if (TagMatchesFilter(tags.get(*it).tag, filter))
            rows.push_back(*it);
    return rows;
}

} // namespace

void DrawHierarchy(EditorState& state, Scene& scene)
{
    BeginPanel(Panel::Hierarchy);
    if (ImGui::Button("Create Empty"))
        CommandCreateEmpty(state, scene);
    DrawFilter(state);
    ImGui::Separator();
    // Only the rows in sight are submitted: the clipper stands in for the others by their height.
    // Unfiltered, row i is the i-th tag of their storage newest first, the order a view walks;
    // filtered, the i-th match in that order. A command chosen in a row's menu waits for the end
    // of the walk, which must not see the scene change. The selection stays when its row is
    // filtered out.
    RowCommand command = RowCommand::None;
    EntityHandle commandEntity = kNullEntity;
    const auto& tags = scene.storage<TagComponent>();
    const bool filtered = state.hierarchyFilter[0] != '\0';
    const std::vector<EntityHandle> matches = filtered ? FilteredRows(scene, state.hierarchyFilter)
                                                       : std::vector<EntityHandle>{};
    const int count = static_cast<int>(filtered ? matches.size() : tags.size());
    const auto rowEntity = [&](int row) { return filtered ? matches[static_cast<std::size_t>(row)] : tags.rbegin()[row]; };
    ImGuiListClipper clipper;
    clipper.Begin(count);
    // A row to bring into view is submitted wherever it is, so it can scroll itself there.
    int revealRow = -1;
    if (state.revealSelection && scene.valid(state.selectedEntity) && tags.contains(state.selectedEntity)) {
        if (!filtered)
            revealRow = count - 1 - static_cast<int>(tags.index(state.selectedEntity));
        else if (const auto found = std::find(matches.begin(), matches.end(), state.selectedEntity);
                 found != matches.end())
            revealRow = static_cast<int>(found - matches.begin());
    }
    const bool reveal = revealRow >= 0;
    if (reveal)
        clipper.ForceDisplayRangeByIndices(revealRow, revealRow + 1);
    while (clipper.Step())
        for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
            const EntityHandle entity = rowEntity(row);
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
