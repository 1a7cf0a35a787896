// The "Scene 3D" panel: the scene framebuffer's image, the model drop target and the gizmo.
#include <cstdint>

#include <imgui.h>

#include "editor/EntityFactory.h"
#include "editor/PanelLayout.h"
#include "editor/Panels.h"
#include "editor/PathPayload.h"
#include "editor/TransformGizmo.h"

namespace Lmf {

void DrawSceneViewport(EditorState& state, Scene& scene, const CameraMatrices& editorCamera,
                       std::uint32_t sceneTexture, glm::vec2& viewportSize, SceneState sceneState)
{
    SetNextPanelPlacement(Panel::Scene);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    ImGui::Begin("Scene 3D");
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const ImVec2 size = ImGui::GetContentRegionAvail();
    viewportSize = {size.x, size.y};
    const auto texture = reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(sceneTexture));
    ImGui::Image(texture, size, ImVec2(0.0f, 1.0f), ImVec2(1.0f, 0.0f));
    if (const auto path = AcceptPathDrop(); path && IsModelFile(*path))
        state.selectedEntity = CreateModelEntity(scene, *path);

    // The image takes the left button, so pressing on it grabs the gizmo instead of moving the window.
    if (size.x >= 1.0f && size.y >= 1.0f) {
        ImGui::SetCursorScreenPos(origin);
        ImGui::InvisibleButton("##viewport", size);
        TransformComponent* transform = !IsNull(state.selectedEntity) && scene.valid(state.selectedEntity)
                                            ? scene.try_get<TransformComponent>(state.selectedEntity)
                                            : nullptr;
        if (sceneState == SceneState::Edit && transform) {
            const GizmoView view{editorCamera, {origin.x, origin.y}, {size.x, size.y}};
            ManipulateTransform(state.gizmoDrag, view, state.gizmoOperation, *transform);
        }
    }
    ImGui::End();
    ImGui::PopStyleVar();
}

} // namespace Lmf
