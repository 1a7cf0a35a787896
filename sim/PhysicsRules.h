#pragma once
// The rules of one physics step, apart from how obstacles are found: the step walks the moving
// bodies with a broad phase, the tests and benchmarks with a scan of every collider, and both
// must end with the same bits.

#include <glm/glm.hpp>

#include "scene/Components.h"
#include "scene/Registry.h"

namespace Lmf::PhysicsSystem {

inline constexpr float kGravity = 9.81f;
inline constexpr float kFallLimit = -20.0f;
inline constexpr glm::vec3 kResetPosition{0.0f, 5.0f, 0.0f};

struct Box {
    glm::vec3 min;
    glm::vec3 max;
};

// Axis-aligned and centred on position + offset; rotation and scale play no part.
inline Box WorldBox(const TransformComponent& transform, const BoxColliderComponent& collider)
{
    const glm::vec3 centre = transform.position + collider.offset;
    const glm::vec3 half = collider.size * 0.5f;
    return {centre - half, centre + half};
}

// Strict on every axis, so touching faces do not overlap and any NaN means no overlap.
inline bool Overlaps(const Box& a, const Box& b)
{
    for (int axis = 0; axis < 3; ++axis)
        if (!(b.max[axis] > a.min[axis] && a.max[axis] > b.min[axis]))
            return false;
    return true;
}

// Visits the non-static bodies in view order. `hitsAny(self, movedBox)` says whether the moved
// box overlaps a collider other than `self`, at that collider's current place; `settled(self,
// box)` hears where each visited body ended, so a broad phase can follow it.
template <typename HitsAny, typename Settled>
void MoveBodies(Scene& scene, float deltaTime, HitsAny&& hitsAny, Settled&& settled)
{
    scene.view<TransformComponent, RigidBodyComponent, BoxColliderComponent>().each(
        [&](EntityHandle self, TransformComponent& transform, RigidBodyComponent& body,
            const BoxColliderComponent& collider) {
            if (body.isStatic)
                return;
            if (body.useGravity)
                body.velocity.y -= deltaTime * kGravity;

            // A move is kept whole only if the moved box overlaps nothing; one overlap is enough
            // to refuse it, since every further one would repeat the same take-back.
            const glm::vec3 oldPosition = transform.position;
            transform.position += body.velocity * deltaTime;
            if (hitsAny(self, WorldBox(transform, collider))) {
                transform.position = oldPosition;
                body.velocity = glm::vec3(0.0f);
            }

            if (transform.position.y < kFallLimit) {
                transform.position = kResetPosition;
                body.velocity = glm::vec3(0.0f);
            }
            settled(self, WorldBox(transform, collider));
        });
}

} // namespace Lmf::PhysicsSystem
