#pragma once
// An axis-aligned box: a model's bounds for culling, a collider's place for physics. The tests on
// boxes that the physics step and the contacts share live here, so both agree on what overlaps
// and what touches.

#include <algorithm>
#include <cmath>
#include <optional>

#include <glm/glm.hpp>

namespace Lmf {

struct Box {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
};

inline bool HasNaN(const Box& box) { return glm::any(glm::isnan(box.min)) || glm::any(glm::isnan(box.max)); }

// How far two boxes overlap along one axis (negative: how far apart they lie); NaN with a NaN.
inline float OverlapAlong(const Box& a, const Box& b, int axis)
{
    return std::min(a.max[axis], b.max[axis]) - std::max(a.min[axis], b.min[axis]);
}

// Strict on every axis, so touching faces do not overlap and any NaN means no overlap.
inline bool Overlaps(const Box& a, const Box& b)
{
    for (int axis = 0; axis < 3; ++axis)
        if (!(b.max[axis] > a.min[axis] && a.max[axis] > b.min[axis]))
            return false;
    return true;
}

// Every place a box takes on its way from `start` to `end` in a straight line along one axis:
// the two boxes and all between them.
inline Box Swept(const Box& start, const Box& end)
{
    return {glm::min(start.min, end.min), glm::max(start.max, end.max)};
}

// Below this, two faces count as one: an editor's rounding (a few units in the last place of a
// float) and no more. A ten-thousandth of a unit near the origin, growing with the coordinate by
// about eight float steps so that it stays above rounding far away.
inline constexpr float kTouchTolerance = 1.0e-4f;
inline constexpr float kTouchToleranceScale = 1.0f / 1048576.0f;
inline float ToleranceAt(float u, float v)
{
    return kTouchTolerance + kTouchToleranceScale * std::max(std::abs(u), std::abs(v));
}

// Whether two boxes overlap along `axis` by more than the tolerance.
inline bool OverlapsBeyondTolerance(const Box& a, const Box& b, int axis)
{
    const float lo = std::max(a.min[axis], b.min[axis]);
    const float hi = std::min(a.max[axis], b.max[axis]);
    return hi - lo > ToleranceAt(lo, hi);
}

// Whether the faces of two boxes that lie apart along `axis` are within the tolerance of each other.
inline bool WithinTolerance(const Box& a, const Box& b, int axis)
{
    const float above = a.min[axis] - b.max[axis];
    const float below = b.min[axis] - a.max[axis];
    return above >= below ? above <= ToleranceAt(a.min[axis], b.max[axis])
                          : below <= ToleranceAt(b.min[axis], a.max[axis]);
}

// A box grown by `by` and the tolerance on every side: it meets every box that lies within `by`
// plus the tolerance of it (doubled, as the tolerance of a pair follows both boxes' coordinates).
inline Box WidenedBy(const Box& box, float by)
{
    Box wide;
    for (int axis = 0; axis < 3; ++axis) {
        const float slack = by + 2.0f * ToleranceAt(box.min[axis], box.max[axis]);
        wide.min[axis] = box.min[axis] - slack;
        wide.max[axis] = box.max[axis] + slack;
    }
    return wide;
}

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
