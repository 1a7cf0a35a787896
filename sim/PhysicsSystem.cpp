#include "sim/PhysicsSystem.h"

#include <glm/glm.hpp>

#include "scene/Components.h"

namespace Lmf::PhysicsSystem {

namespace {

constexpr float kGravity = 9.81f;
constexpr float kFallLimit = -20.0f;
constexpr glm::vec3 kResetPosition{0.0f, 5.0f, 0.0f};

struct Box {
    glm::vec3 min;
    glm::vec3 max;
};

// Axis-aligned and centred on position + offset; rotation and scale play no part.
Box WorldBox(const TransformComponent& transform, const BoxColliderComponent& collider)
{
    const glm::vec3 centre = transform.position + collider.offset;
    const glm::vec3 half = collider.size * 0.5f;
    return {centre - half, centre + half};
}

// Strict on every axis, so touching faces do not overlap and any NaN means no overlap.
bool Overlaps(const Box& a, const Box& b)
{
    for (int axis = 0; axis < 3; ++axis)
        if (!(b.max[axis] > a.min[axis] && a.max[axis] > b.min[axis]))
            return false;
    return true;
}

} // namespace

void Step(Scene& scene, float deltaTime)
{
    scene.view<TransformComponent, RigidBodyComponent, BoxColliderComponent>().each(
        [&](EntityHandle self, TransformComponent& transform, RigidBodyComponent& body,
            const BoxColliderComponent& collider) {
            if (body.isStatic)
                return;
            if (body.useGravity)
                body.velocity.y -= deltaTime * kGravity;

            const glm::vec3 oldPosition = transform.position;
            transform.position += body.velocity * deltaTime;

            // Once refused, later overlaps would only repeat the same take-back, so skip them.
            const Box moved = WorldBox(transform, collider);
            bool refused = false;
            scene.view<TransformComponent, BoxColliderComponent>().each(
                [&](EntityHandle other, const TransformComponent& otherTransform,
                    const BoxColliderComponent& otherCollider) {
                    if (refused || other == self)
                        return;
                    if (Overlaps(moved, WorldBox(otherTransform, otherCollider))) {
                        transform.position = oldPosition;
                        body.velocity = glm::vec3(0.0f);
                        refused = true;
                    }
                });

            if (transform.position.y < kFallLimit) {
                transform.position = kResetPosition;
                body.velocity = glm::vec3(0.0f);
            }
        });
}

} // namespace Lmf::PhysicsSystem
