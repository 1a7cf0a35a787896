#pragma once
// The per-frame pass that draws the scene into the scene framebuffer: sky, lit meshes and, in
// edit mode, camera gizmos, through the editor camera or the scene's first primary camera.

#include <optional>

#include <glm/glm.hpp>

#include "render/CameraMatrices.h"
#include "render/Framebuffer.h"
#include "render/Renderer.h"
#include "scene/Components.h"
#include "scene/Registry.h"
#include "scene/SceneState.h"

namespace Lmf {

// The window's size, fixed for the program's life: the application opens the window at it and
// the scene pass hands the viewport back at it.
inline constexpr glm::ivec2 kWindowSize{1600, 900};

// Calls draw(camera entity, its model matrix) for each camera whose marker edit mode shows, in
// the order the scene pass draws them.
template <typename Draw>
void EachCameraMarker(Scene& scene, Draw&& draw)
{
    scene.view<TransformComponent, CameraComponent>().each(
        [&draw](EntityHandle entity, TransformComponent& transform, CameraComponent& camera) {
            if (camera.showDebug)
                draw(entity, transform.GetModelMatrix());
        });
}

// Binds the framebuffer and makes it follow the panel size (truncated), with the viewport to
// match. Returns the panel's unrounded aspect ratio for the editor camera, or nothing when the
// panel is under one pixel wide or high; then the framebuffer and viewport are left as they were.
std::optional<float> BeginScenePass(Framebuffer& framebuffer, glm::vec2 viewportSize);

// Draws into the framebuffer bound by BeginScenePass, then returns to the window framebuffer
// with the viewport at the window size and its colour cleared to the sky colour.
void DrawScenePass(Renderer& renderer, Scene& scene, const EnvironmentSettings& environment, SceneState sceneState,
                   glm::vec2 viewportSize, const CameraMatrices& editorCamera, float dt);

// The camera a frame is seen through: the editor camera in edit mode; in play mode the first
// primary camera in view order, or the editor camera when there is none.
CameraMatrices ChooseSceneCamera(Scene& scene, SceneState sceneState, glm::vec2 viewportSize,
                                 const CameraMatrices& editorCamera);

} // namespace Lmf
