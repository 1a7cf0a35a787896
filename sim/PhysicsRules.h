#pragma once
// The rules of one physics step, apart from how obstacles are found: the step walks the moving
// bodies with a broad phase, the tests and benchmarks with a scan of every collider, and both
// must end with the same bits.

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "base/Box.h"
#include "scene/ColliderBox.h"
#include "scene/Components.h"
#include "scene/Registry.h"

namespace Lmf::PhysicsSystem {

inline constexpr float kGravity = 9.81f;
inline constexpr float kFallLimit = -20.0f;
inline constexpr glm::vec3 kResetPosition{0.0f, 5.0f, 0.0f};

// A collider's box, as the editor draws it.
using Lmf::WorldBox;

// A box holding every place a body moving from box `start` to box `end` takes, whole or one axis at
// a time: each coordinate ends at the start's or the end's. An axis where the end has a NaN adds
// nothing (a move along it overlaps nothing), and a start with a NaN overlaps nothing anywhere.
inline Box Reach(const Box& start, const Box& end)
{
    if (glm::any(glm::isnan(start.min)) || glm::any(glm::isnan(start.max)))
        return start;
    Box reach;
    for (int axis = 0; axis < 3; ++axis) {
        reach.min[axis] = std::min(start.min[axis], start.max[axis]);
        reach.max[axis] = std::max(start.min[axis], start.max[axis]);
        if (std::isnan(end.min[axis]) || std::isnan(end.max[axis]))
            continue;
        reach.min[axis] = std::min({reach.min[axis], end.min[axis], end.max[axis]});
        reach.max[axis] = std::max({reach.max[axis], end.min[axis], end.max[axis]});
    }
    return reach;
}

// Whether a collider at `other` holds back a move along `axis` from box `start` to box `moved`.
// The whole path counts, so a long frame cannot carry a body through a thin floor. A box the
// body already overlapped holds back only a move that deepens the overlap, that is one that
// pushes further in along the axis it is least deep in: a paddle pushed into the ball lets it
// out, a crate placed inside the floor does not sink. A sideways move passes a box that it
// overlaps by no more than the tolerance on another axis, so a runner does not snag on a seam
// between floor tiles; a vertical move is held by any overlap.
inline bool Blocks(const Box& start, const Box& moved, const Box& other, int axis)
{
    // Most colliders looked at lie off the path: one strict test turns them away.
    const Box path = Swept(start, moved);
    if (!Overlaps(path, other) || HasNaN(start) || HasNaN(moved))
        return false;
    for (int across = 0; across < 3; ++across) {
        if (across == axis)
            continue;
        const bool overlaps = axis == 1 ? OverlapAlong(path, other, across) > 0.0f
                                        : OverlapsBeyondTolerance(path, other, across);
        if (!overlaps)
            return false;
    }
    if (!(OverlapAlong(start, other, axis) > 0.0f))
        return true;
    if (moved.min[axis] == start.min[axis])
        return false;
    // Already inside: how far it is in along the move's axis, from the side it moves away from,
    // and how far it would have to go on through to come out on the other side.
    const bool up = moved.min[axis] > start.min[axis];
    const float in = up ? start.max[axis] - other.min[axis] : other.max[axis] - start.min[axis];
    const float through = up ? other.max[axis] - start.min[axis] : start.max[axis] - other.min[axis];
    if (!(in < through))
        return false;
    for (int across = 0; across < 3; ++across) {
        const float depth = std::min(start.max[across] - other.min[across], other.max[across] - start.min[across]);
        if (across != axis && !(in < depth))
            return false;
    }
    return true;
}

// The velocity of a held-back axis. Bounce 0 gives +0 whatever the sign, as before bounce existed.
inline float Bounced(float velocity, float bounce) { return bounce == 0.0f ? 0.0f : -bounce * velocity; }

// A move held back: the unit axis it was taken back along, pointing against the move.
inline glm::vec3 RefusalNormal(int axis, float move)
{
    glm::vec3 normal(0.0f);
    normal[axis] = move > 0.0f ? -1.0f : 1.0f;
    return normal;
}

// The axis of a unit axis normal.
inline int AxisOf(const glm::vec3& normal) { return normal.x != 0.0f ? 0 : normal.y != 0.0f ? 1 : 2; }

// Visits the non-static bodies in view order. `reaching(self, reach)` hears, before a body moves,
// a box holding every place it can take in this step (see Reach), so obstacles can be looked up
// once per body. `blocked(self, start, moved, normal)` says whether
// a collider other than `self`, no trigger, at its current place, blocks the move from box
// `start` to box `moved` along the axis of `normal` (see Blocks); `normal` is the refused move's
// (see RefusalNormal).
// `settled(self, box)` hears where each visited body ended, so a broad phase can follow it.
template <typename Reaching, typename Blocked, typename Settled>
void MoveBodies(Scene& scene, float deltaTime, Reaching&& reaching, Blocked&& blocked, Settled&& settled)
{
    scene.view<TransformComponent, RigidBodyComponent, BoxColliderComponent>().each(
        [&](EntityHandle self, TransformComponent& transform, RigidBodyComponent& body,
            const BoxColliderComponent& collider) {
            if (body.isStatic)
                return;
            if (body.useGravity)
                body.velocity.y -= deltaTime * kGravity;
            TransformComponent end = transform;
            end.position += body.velocity * deltaTime;
            reaching(self, Reach(WorldBox(transform, collider), WorldBox(end, collider)));

            // A trigger is passed through and is held back by nothing.
            const auto isBlocked = [&](const Box& start, int axis, float move) {
                return !collider.isTrigger &&
                       blocked(self, start, WorldBox(transform, collider), RefusalNormal(axis, move));
            };
            if (body.velocity.x == 0.0f && body.velocity.z == 0.0f) {
                // A fall (or a rise) is one whole move, kept only if nothing holds it back.
                const glm::vec3 oldPosition = transform.position;
                const Box start = WorldBox(transform, collider);
                transform.position += body.velocity * deltaTime;
                if (isBlocked(start, 1, body.velocity.y)) {
                    transform.position = oldPosition;
                    body.velocity = {0.0f, Bounced(body.velocity.y, body.bounce), 0.0f};
                }
            } else {
                // One axis at a time, so a body slides along the floor or a wall it is pushed into.
                for (const int axis : {1, 0, 2}) {
                    if (body.velocity[axis] == 0.0f)
                        continue;
                    const float oldCoordinate = transform.position[axis];
                    const Box start = WorldBox(transform, collider);
                    transform.position[axis] += body.velocity[axis] * deltaTime;
                    if (isBlocked(start, axis, body.velocity[axis])) {
                        transform.position[axis] = oldCoordinate;
                        body.velocity[axis] = Bounced(body.velocity[axis], body.bounce);
                    }
                }
            }

            if (transform.position.y < kFallLimit) {
                transform.position = kResetPosition;
                body.velocity = glm::vec3(0.0f);
            }
            settled(self, WorldBox(transform, collider));
        });
}

} // namespace Lmf::PhysicsSystem
