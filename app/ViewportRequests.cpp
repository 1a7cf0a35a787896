/*
 * Carries out what the UI left in EditorState: a pick, then framing, then a collider fit. Each
 * request is taken out of the state with std::exchange, so it is tried once even if it cannot be
 * met. The pick comes first, so framing asked for in the same frame acts on the newly picked
 * entity.
 */
#include "app/ViewportRequests.h"

#include <cmath>
#include <utility>

#include "base/ConsoleLog.h"
#include "editor/EditCommands.h"
#include "render/BoundingSphere.h"
#include "scene/ColliderBox.h"

namespace Lmf {

bool CanFrame(const BoundingSphere& sphere)
{
    constexpr float kLargestFramed = 1e6f; // across
    const glm::vec3& c = sphere.center;
    // The limit is on the diameter: a radius of 500000 passes, 600000 does not.
    return std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z) && std::isfinite(sphere.radius) &&
           2.0f * sphere.radius <= kLargestFramed;
}

namespace {

// "Fit to Mesh": one undoable step, unless the model has no box to fit to.
void FitColliderToMesh(EditorState& state, Scene& scene, const Renderer& renderer, EntityHandle entity)
{
    // The entity may have gone or lost a component since the request, and the get calls below need
    // all three.
    if (IsNull(entity) || !scene.valid(entity) ||
        !scene.all_of<TransformComponent, MeshComponent, BoxColliderComponent>(entity))
        return;
    const MeshComponent& mesh = scene.get<MeshComponent>(entity);
    const auto bounds = renderer.ModelBounds(mesh.path);
    if (!bounds) {
        PrintLine("Fit to Mesh: the model \"" + mesh.path + "\" is not loaded or has no vertices");
        return;
    }
    // Worked out before the command starts, so the edit itself only writes the two results.
    const ColliderFit fit = FitColliderToModel(*bounds, scene.get<TransformComponent>(entity));
    CommandEditEntity(state, scene, entity, "Fit Box Collider of", [&] {
        BoxColliderComponent& collider = scene.get<BoxColliderComponent>(entity);
        collider.size = fit.size;
        collider.offset = fit.offset;
    });
}

} // namespace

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
            if (CanFrame(sphere))
                camera.Frame(sphere.center, sphere.radius);
            else
                PrintLine("Cannot frame the selection: its bounding box is not finite or larger than 10^6 units");
        }
    }
    // Called on every pass: with no request pending the exchange yields kNullEntity, which the
    // function's first test turns away.
    FitColliderToMesh(state, scene, renderer, std::exchange(state.fitColliderEntity, kNullEntity));
}

} // namespace Lmf
