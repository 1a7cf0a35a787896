/*
 * Serves the pick and framing requests left in the editor state, resetting each as it is read so
 * that it runs once. Picking goes first, so a framing request in the same frame acts on the newly
 * picked entity. The camera moves only if CanFrame accepts that entity's bounding sphere.
 */
#include "app/ViewportRequests.h"

#include <cmath>
#include <utility>

#include "base/ConsoleLog.h"
#include "render/BoundingSphere.h"

namespace Lmf {

bool CanFrame(const BoundingSphere& sphere)
{
    constexpr float kLargestFramed = 1e6f; // across
    const glm::vec3& c = sphere.center;
    // A radius of 500000 still passes, being exactly 10^6 across.
    return std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z) && std::isfinite(sphere.radius) &&
           2.0f * sphere.radius <= kLargestFramed;
}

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
        // The tests run left to right, so the transform is looked up only on a valid entity;
        // otherwise the request is dropped without a message.
        if (!IsNull(entity) && scene.valid(entity) && scene.all_of<TransformComponent>(entity)) {
            const BoundingSphere sphere = EntitySphere(renderer, scene, entity);
            if (CanFrame(sphere))
                camera.Frame(sphere.center, sphere.radius);
            else
                PrintLine("Cannot frame the selection: its bounding box is not finite or larger than 10^6 units");
        }
    }
}

} // namespace Lmf
