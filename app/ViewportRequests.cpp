#include "app/ViewportRequests.h"

#include <utility>

#include "render/BoundingSphere.h"

namespace Lmf {

void ServeViewportRequests(EditorState& state, Scene& scene, Renderer& renderer, PickPass& pickPass,
                           EditorCamera& camera, glm::ivec2 sceneImageSize)
{
    // The camera has not moved since the scene pass, so the pick sees the image the user clicked.
    if (const auto pixel = std::exchange(state.pickPixel, std::nullopt)) {
        state.selectedEntity =
            pickPass.Pick(renderer, scene, camera.Matrices(), sceneImageSize, *pixel);
        state.revealSelection = true;
    }
    if (std::exchange(state.frameSelection, false)) {
        const EntityHandle entity = state.selectedEntity;
        if (!IsNull(entity) && scene.valid(entity) && scene.all_of<TransformComponent>(entity)) {
            const BoundingSphere sphere = EntitySphere(renderer, scene, entity);
            camera.Frame(sphere.center, sphere.radius);
        }
    }
}

} // namespace Lmf
