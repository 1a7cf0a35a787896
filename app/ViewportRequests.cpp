#include "app/ViewportRequests.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "scene/ConsoleLog.h"

namespace Lmf {

BoundingSphere SphereAround(const Box& box, const glm::mat4& transform)
{
    // An affine map keeps the centre a centre; the farthest corner is one of the eight.
    const glm::vec3 half = (box.max - box.min) * 0.5f;
    const glm::mat3 linear(transform);
    float radius = 0.0f;
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f, (corner & 4) ? 1.0f : -1.0f);
        radius = std::max(radius, glm::length(linear * (half * sign)));
    }
    return {glm::vec3(transform * glm::vec4((box.min + box.max) * 0.5f, 1.0f)), radius};
}

BoundingSphere EntitySphere(const Renderer& renderer, Scene& scene, EntityHandle entity)
{
    constexpr Box kUnitCube{glm::vec3(-0.5f), glm::vec3(0.5f)};
    const MeshComponent* mesh = scene.try_get<MeshComponent>(entity);
    const Box box = mesh ? renderer.ModelBounds(mesh->path).value_or(kUnitCube) : kUnitCube;
    return SphereAround(box, scene.get<TransformComponent>(entity).GetModelMatrix());
}

bool CanFrame(const BoundingSphere& sphere)
{
    constexpr float kLargestFramed = 1e6f; // across
    const glm::vec3& c = sphere.center;
    return std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z) && std::isfinite(sphere.radius) &&
           2.0f * sphere.radius <= kLargestFramed;
}

void ServeViewportRequests(EditorState& state, Scene& scene, Renderer& renderer, PickPass& pickPass,
                           EditorCamera& camera, glm::ivec2 sceneImageSize)
{
    // The camera has not moved since the scene pass, so the pick sees the image the user clicked.
    if (const auto pixel = std::exchange(state.pickPixel, std::nullopt)) {
        state.selectedEntity =
            pickPass.Pick(renderer, scene, {camera.view, camera.projection}, sceneImageSize, *pixel);
        state.revealSelection = true;
    }
    if (std::exchange(state.frameSelection, false)) {
        const EntityHandle entity = state.selectedEntity;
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
