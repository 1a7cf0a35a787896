#pragma once
// An axis-aligned box: a model's bounds for culling, a collider's place for physics.

#include <optional>

#include <glm/glm.hpp>

namespace Lmf {

struct Box {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
};

// Where a ray enters a box: how far along its direction, and the outward normal of the face it
// enters through; a zero normal for a ray that starts inside. And how far along it leaves the box
// (or reaches its maximum distance, if that comes first).
struct RayHit {
    float distance = 0.0f;
    glm::vec3 normal{0.0f};
    float exit = 0.0f;
};

// A ray from origin along direction (of length 1, so distances are lengths) meets the box when it
// passes through its inside within maxDistance: a ray that only grazes a face or an edge, or leaves
// from one, does not, as boxes whose faces touch do not overlap. A ray starting inside hits at
// distance 0. Any NaN, and a box of no or negative size, means no hit.
inline std::optional<RayHit> CastRay(const Box& box, const glm::vec3& origin, const glm::vec3& direction,
                                     float maxDistance)
{
    float enter = 0.0f;
    float exit = maxDistance;
    int enterAxis = -1;
    for (int axis = 0; axis < 3; ++axis) {
        if (direction[axis] == 0.0f) {
            // Parallel to the faces on this axis: strictly between them or never in.
            if (!(origin[axis] > box.min[axis] && origin[axis] < box.max[axis]))
                return std::nullopt;
            continue;
        }
        const float toMin = (box.min[axis] - origin[axis]) / direction[axis];
        const float toMax = (box.max[axis] - origin[axis]) / direction[axis];
        const float near = direction[axis] > 0.0f ? toMin : toMax;
        const float far = direction[axis] > 0.0f ? toMax : toMin;
        if (!(near < far))
            return std::nullopt;
        if (near >= enter) { // from 0 on: a ray starting on a face enters through it
            enter = near;
            enterAxis = axis;
        }
        exit = far < exit ? far : exit;
    }
    if (!(enter < exit))
        return std::nullopt;
    RayHit hit{enter, glm::vec3(0.0f), exit};
    if (enterAxis >= 0)
        hit.normal[enterAxis] = direction[enterAxis] > 0.0f ? -1.0f : 1.0f;
    return hit;
}

} // namespace Lmf
