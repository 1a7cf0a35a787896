#pragma once
// The physics step as it was before bodies moved axis by axis, frozen here on purpose: every
// body takes its whole move or none, and any overlap refuses it. It shares nothing with the
// engine's rules, so a change to those cannot change this yardstick. Scenes where only gravity
// moves bodies and nothing overlaps at the start of a move must step bit for bit alike on both.

#include <glm/glm.hpp>

#include "scene/Components.h"

namespace LmfTest {

struct WholeMoveBox {
    glm::vec3 min;
    glm::vec3 max;
};

inline WholeMoveBox WholeMoveWorldBox(const Lmf::TransformComponent& transform, const Lmf::BoxColliderComponent& collider)
{
    const glm::vec3 centre = transform.position + collider.offset;
    const glm::vec3 half = collider.size * 0.5f;
    return {centre - half, centre + half};
}

inline bool WholeMoveOverlaps(const WholeMoveBox& a, const WholeMoveBox& b)
{
    for (int axis = 0; axis < 3; ++axis)
        if (!(b.max[axis] > a.min[axis] && a.max[axis] > b.min[axis]))
            return false;
    return true;
}

// Visits the non-static bodies in view order; `hitsAny(self, movedBox)` says whether the moved
// box overlaps a collider other than `self` at its current place, and `settled(self, box)` hears
// where each body ended.
template <typename HitsAny, typename Settled>
void WholeMoveBodies(Lmf::Scene& scene, float deltaTime, HitsAny&& hitsAny, Settled&& settled)
{
    using namespace Lmf;
    const float gravity = 9.81f;
    const float fallLimit = -20.0f;
    const glm::vec3 resetPosition{0.0f, 5.0f, 0.0f};
    scene.view<TransformComponent, RigidBodyComponent, BoxColliderComponent>().each(
        [&](EntityHandle self, TransformComponent& transform, RigidBodyComponent& body,
            const BoxColliderComponent& collider) {
            if (body.isStatic)
                return;
            if (body.useGravity)
                body.velocity.y -= deltaTime * gravity;
            const glm::vec3 oldPosition = transform.position;
            transform.position += body.velocity * deltaTime;
            if (hitsAny(self, WholeMoveWorldBox(transform, collider))) {
                transform.position = oldPosition;
                body.velocity = glm::vec3(0.0f);
            }
            if (transform.position.y < fallLimit) {
                transform.position = resetPosition;
                body.velocity = glm::vec3(0.0f);
            }
            settled(self, WholeMoveWorldBox(transform, collider));
        });
}

// Every moving body tested against every collider.
inline void WholeMovePhysicsStep(Lmf::Scene& scene, float deltaTime)
{
    using namespace Lmf;
    WholeMoveBodies(
        scene, deltaTime,
        [&scene](EntityHandle self, const WholeMoveBox& moved) {
            bool hit = false;
            scene.view<TransformComponent, BoxColliderComponent>().each(
                [&](EntityHandle other, const TransformComponent& transform, const BoxColliderComponent& collider) {
                    if (!hit && other != self)
                        hit = WholeMoveOverlaps(moved, WholeMoveWorldBox(transform, collider));
                });
            return hit;
        },
        [](EntityHandle, const WholeMoveBox&) {});
}

} // namespace LmfTest
