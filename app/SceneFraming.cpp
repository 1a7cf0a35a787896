/*
 * Turns each placed entity into a box and its model matrix, used both to test the camera's frustum
 * and to build one enclosing sphere. FrameUnseenScene runs the test first and computes the sphere
 * only when nothing is seen. Bounds are queried anew on each walk, so a model not loaded by then
 * counts as a unit cube.
 */
#include "app/SceneFraming.h"

#include <algorithm>

#include "app/ViewportRequests.h"
#include "base/ConsoleLog.h"
#include "render/Frustum.h"

namespace Lmf {

namespace {

constexpr Box kUnitCube{glm::vec3(-0.5f), glm::vec3(0.5f)};

// Calls visit(box, model matrix) for every entity with a transform.
template <typename Visit>
void EachPlacedBox(Scene& scene, const ModelBoundsQuery& bounds, Visit&& visit)
{
    scene.view<TransformComponent>().each([&](EntityHandle entity, const TransformComponent& transform) {
        const MeshComponent* mesh = scene.try_get<MeshComponent>(entity);
        const Box box = mesh ? bounds(mesh->path).value_or(kUnitCube) : kUnitCube;
        visit(box, transform.GetModelMatrix());
    });
}

} // namespace

std::optional<BoundingSphere> SceneSphere(Scene& scene, const ModelBoundsQuery& bounds)
{
    std::vector<BoundingSphere> spheres;
    EachPlacedBox(scene, bounds, [&](const Box& box, const glm::mat4& model) { spheres.push_back(SphereAround(box, model)); });
    if (spheres.empty())
        return std::nullopt;
    // Centred on the box around the spheres, reaching the farthest of them.
    glm::vec3 low = spheres.front().center - spheres.front().radius;
    glm::vec3 high = spheres.front().center + spheres.front().radius;
    for (const BoundingSphere& sphere : spheres) {
        low = glm::min(low, sphere.center - sphere.radius);
        high = glm::max(high, sphere.center + sphere.radius);
    }
    BoundingSphere whole{(low + high) * 0.5f, 0.0f};
    // Spheres of radius 1 at x = 0 and radius 3 at x = 10 span -1 to 13, so the centre is x = 6
    // and the radius max(6 + 1, 4 + 3) = 7. Half the box's diagonal would also enclose them, but
    // more loosely.
    for (const BoundingSphere& sphere : spheres)
        whole.radius = std::max(whole.radius, glm::distance(whole.center, sphere.center) + sphere.radius);
    return whole;
}

bool SeesNoneOf(const CameraMatrices& camera, Scene& scene, const ModelBoundsQuery& bounds)
{
    const Frustum frustum(camera.projection * camera.view);
    bool seen = false;
    // The walk cannot stop early, but once one box is seen the short circuit skips the remaining
    // frustum tests.
    EachPlacedBox(scene, bounds, [&](const Box& box, const glm::mat4& model) { seen = seen || !frustum.Excludes(model, box); });
    return !seen;
}

void FrameUnseenScene(EditorCamera& camera, Scene& scene, const ModelBoundsQuery& bounds)
{
    if (!SeesNoneOf(camera.Matrices(), scene, bounds))
        return;
    const std::optional<BoundingSphere> sphere = SceneSphere(scene, bounds);
    if (!sphere) {
        // An empty scene gets past the test above because no visit sets seen. A
        // default-constructed camera supplies the starting pose, so those values stay defined in
        // one place.
        const EditorCamera start;
        camera.SetOrientation(start.Yaw(), start.Pitch());
        camera.SetPosition(start.Position());
    } else if (CanFrame(*sphere)) {
        camera.Frame(sphere->center, sphere->radius);
    } else {
        PrintLine("Cannot frame the scene: its bounding box is not finite or larger than 10^6 units");
    }
}

} // namespace Lmf
