// The "Scene 3D" panel: the scene framebuffer's image, the model and prefab drop target, the
// gizmo, click to select and the panel's keys.
#include <cmath>
#include <cstdint>

#include <GLFW/glfw3.h>
#include <imgui.h>

#include "editor/DropPlacement.h"
#include "editor/EditCommands.h"
#include "editor/EntityFactory.h"
#include "editor/Panels.h"
#include "editor/PathPayload.h"
#include "editor/TransformGizmo.h"
#include "render/PlayView.h"
#include "scene/SceneLibrary.h"

namespace Lmf {

namespace {

// The scene framebuffer has the image's truncated size, so the mouse's screen pixel lies over
// the framebuffer pixel the texture coordinates at its centre name; GL counts rows from the bottom.
glm::ivec2 FramebufferPixel(const ImVec2& mouse, const ImVec2& origin, const ImVec2& size)
{
    const glm::ivec2 pixels(static_cast<int>(size.x), static_cast<int>(size.y));
    const glm::vec2 uv((mouse.x + 0.5f - origin.x) / size.x, 1.0f - (mouse.y + 0.5f - origin.y) / size.y);
    const glm::ivec2 pixel(static_cast<int>(std::floor(uv.x * static_cast<float>(pixels.x))),
                           static_cast<int>(std::floor(uv.y * static_cast<float>(pixels.y))));
    return glm::clamp(pixel, glm::ivec2(0), pixels - 1);
}

// F, W, E and R act while the mouse is over the panel and no text field takes the keys; with the
// right button held, W and E fly the editor camera instead.
void ServeViewportKeys(EditorState& state)
{
    if (!ImGui::IsWindowHovered() || ImGui::GetIO().WantTextInput || ImGui::IsMouseDown(ImGuiMouseButton_Right))
        return;
    if (ImGui::IsKeyPressed(GLFW_KEY_W, false))
        state.gizmoOperation = kGizmoTranslate;
    if (ImGui::IsKeyPressed(GLFW_KEY_E, false))
        state.gizmoOperation = kGizmoRotate;
    if (ImGui::IsKeyPressed(GLFW_KEY_R, false))
        state.gizmoOperation = kGizmoScale;
    if (ImGui::IsKeyPressed(GLFW_KEY_F, false))
        state.frameSelection = true;
}

// Names a gizmo drag's step: "Move \"Player\"".
const char* GizmoAction(std::int32_t operation)
{
    if (operation == kGizmoRotate)
        return "Rotate";
    return operation == kGizmoScale ? "Scale" : "Move";
}

// Where a model dropped at the mouse lands, asking the frame loop's probe what was drawn there.
glm::vec3 ModelDropPosition(const EditorState& state, const CameraMatrices& camera, const ImVec2& origin,
                            const ImVec2& size)
{
    const glm::ivec2 pixel = FramebufferPixel(ImGui::GetIO().MousePos, origin, size);
    const glm::vec2 ndc = (glm::vec2(pixel) + 0.5f) / glm::vec2(glm::max(glm::ivec2(size.x, size.y), glm::ivec2(1))) *
                              2.0f - 1.0f;
    return DropPosition(camera, ndc, state.surfaceDepth ? state.surfaceDepth(pixel) : 1.0f);
}

} // namespace

void DrawSceneViewport(EditorState& state, Scene& scene, const CameraMatrices& editorCamera,
                       std::uint32_t sceneTexture, glm::vec2& viewportSize, PlayView& playView,
                       SceneState sceneState)
{
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    BeginPanel(Panel::Scene);
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const ImVec2 size = ImGui::GetContentRegionAvail();
    viewportSize = {size.x, size.y};
    const auto texture = reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(sceneTexture));
    ImGui::Image(texture, size, ImVec2(0.0f, 1.0f), ImVec2(1.0f, 0.0f));
    if (sceneState == SceneState::Play)
        playView.Draw({origin.x, origin.y}, {size.x, size.y});
    if (const auto path = AcceptPathDrop()) {
        // In play mode the image is the game camera's, which the editor camera's rays do not
        // follow: a model dropped there lands at the origin.
        if (IsModelFile(*path))
            CommandCreateModel(state, scene, *path,
                               sceneState == SceneState::Edit ? ModelDropPosition(state, editorCamera, origin, size)
                                                              : glm::vec3(0.0f));
        else if (IsSceneFile(*path))
            CommandCreatePrefab(state, scene, *path);
    }

    // The image takes the left button, so pressing on it grabs the gizmo instead of moving the window.
    if (size.x >= 1.0f && size.y >= 1.0f) {
        ImGui::SetCursorScreenPos(origin);
        ImGui::InvisibleButton("##viewport", size);
        if (sceneState == SceneState::Edit) {
            const bool pressed = ImGui::IsItemActivated();
            TransformComponent* transform = !IsNull(state.selectedEntity) && scene.valid(state.selectedEntity)
                                                ? scene.try_get<TransformComponent>(state.selectedEntity)
                                                : nullptr;
            bool grabbed = false;
            if (transform) {
                const GizmoView view{editorCamera, {origin.x, origin.y}, {size.x, size.y}};
                const TransformComponent before = *transform;
                const bool snapping = state.gizmoOptions.snap || ImGui::GetIO().KeyCtrl;
                grabbed = ManipulateTransform(state.gizmoDrag, view, state.gizmoOperation, *transform,
                                              snapping ? &state.gizmoOptions.steps : nullptr);
                const bool moved = transform->position != before.position ||
                                   transform->rotation != before.rotation || transform->scale != before.scale;
                TrackWidget(state, WidgetSubject::SelectedEntity, GizmoAction(state.gizmoOperation),
                            moved); // one drag, press to release
            }
            // A press that grabs no handle picks; the release at the end of a drag never does.
            if (pressed && !grabbed)
                state.pickPixel = FramebufferPixel(ImGui::GetIO().MousePos, origin, size);
            ServeViewportKeys(state);
        }
    }
    ImGui::End();
    ImGui::PopStyleVar();
}

} // namespace Lmf
