/*
 * Draws the ground grid and then the collider wires over the finished scene image, binding that
 * image's framebuffer and viewport for the time it takes.
 */
#include "app/ViewportOverlays.h"

#include <epoxy/gl.h>

#include "render/ScenePass.h"

namespace Lmf {

void ViewportOverlays::Draw(Framebuffer& sceneImage, Scene& scene, const EditorState& state,
                            const CameraMatrices& camera)
{
    const GizmoOptions& options = state.gizmoOptions;
    const auto colliders = CollidersToDraw(scene, state.selectedEntity, options.showColliders);
    // The grid alone is reason to go on, so the wires may get an empty list.
    if (!options.showGrid && colliders.empty())
        return;
    sceneImage.BindForDrawing();
    glViewport(0, 0, sceneImage.Width(), sceneImage.Height());
    if (options.showGrid)
        grid.Draw(camera);
    wires.Draw(camera, colliders);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, kWindowSize.x, kWindowSize.y);
}

} // namespace Lmf
