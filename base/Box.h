#pragma once
// An axis-aligned box: a model's bounds for culling, a collider's place for physics. The tests on
// boxes that the physics step and the contacts share live here, so both agree on what overlaps
// and what touches.

#include <algorithm>
#include <cmath>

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

} // namespace Lmf
