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
    scene.view<TagComponent>().each([&state](EntityHandle entity, TagComponent& tag) {
        ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow;
        if (entity == state.selectedEntity)
            flags |= ImGuiTreeNodeFlags_Selected;
        const void* id = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(entity));
        const bool open = ImGui::TreeNodeEx(id, flags, "%s", tag.tag.c_str());
        if (entity == state.selectedEntity && state.revealSelection && !ImGui::IsItemVisible())
            ImGui::SetScrollHereY();
        if (ImGui::IsItemClicked(0))
            state.selectedEntity = entity;
        if (open)
            ImGui::TreePop();
    });
    state.revealSelection = false;
    ImGui::End();
}

} // namespace Lmf
