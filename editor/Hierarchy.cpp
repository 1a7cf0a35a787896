// The "Hierarchy" panel: every tagged entity, newest first, and "Create Empty".
#include <cstdint>

#include <imgui.h>

#include "editor/EntityFactory.h"
#include "editor/PanelLayout.h"
#include "editor/Panels.h"

namespace Lmf {

void DrawHierarchy(EditorState& state, Scene& scene)
{
    SetNextPanelPlacement(Panel::Hierarchy);
    ImGui::Begin("Hierarchy");
    if (ImGui::Button("Create Empty"))
        state.selectedEntity = CreateEmptyEntity(scene);
    ImGui::Separator();
    // Only the rows in sight are submitted: the clipper stands in for the others by their height.
    // Row i is the i-th of a view over tags, which walks their storage newest first.
    const auto& tags = scene.Pool<TagComponent>();
    const int count = static_cast<int>(tags.dense.size());
    ImGuiListClipper clipper;
    clipper.Begin(count);
    while (clipper.Step())
        for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
            const auto at = static_cast<std::size_t>(count - 1 - row);
            const EntityHandle entity = tags.dense[at];
            ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow;
            if (entity == state.selectedEntity)
                flags |= ImGuiTreeNodeFlags_Selected;
            const void* id = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(entity));
            const bool open = ImGui::TreeNodeEx(id, flags, "%s", tags.components[at].tag.c_str());
            if (ImGui::IsItemClicked(0))
                state.selectedEntity = entity;
            if (open)
                ImGui::TreePop();
        }
    ImGui::End();
}

} // namespace Lmf
