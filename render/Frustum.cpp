#include "render/Frustum.h"

#include <algorithm>
#include <cmath>

namespace Lmf {

namespace {

// Relative margin against rounding: the GPU multiplies in another order, and a vertex right on a
// plane must never be taken for one beyond it.
constexpr float kMargin = 1e-3f;

} // namespace

Box BoundingBox(std::span<const Vertex> vertices)
{
    // One infinite or NaN coordinate would make the whole box useless for culling and framing.
    const auto finite = [](const Vertex& vertex) {
        const glm::vec3& p = vertex.position;
        return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    };
    const auto first = std::find_if(vertices.begin(), vertices.end(), finite);
    if (first == vertices.end())
        return {};
    Box box{first->position, first->position};
    for (auto vertex = first; vertex != vertices.end(); ++vertex) {
        if (!finite(*vertex))
            continue;
        box.min = glm::min(box.min, vertex->position);
        box.max = glm::max(box.max, vertex->position);
    }
    return box;
}

Frustum::Frustum(const glm::mat4& viewProjection) : viewProjection(viewProjection) {}

bool Frustum::Excludes(const glm::mat4& model, const Box& box) const
{
    // Clip coordinates are linear in the model-space point, so each plane's greatest value over
    // the box is reached at its centre plus the extents weighted by the plane's absolute slopes.
    const glm::mat4 clip = viewProjection * model;
    const glm::vec3 centre = 0.5f * (box.min + box.max);
    const glm::vec3 extent = 0.5f * (box.max - box.min);
    const glm::vec4 row[4] = {glm::vec4(clip[0][0], clip[1][0], clip[2][0], clip[3][0]),
                              glm::vec4(clip[0][1], clip[1][1], clip[2][1], clip[3][1]),
                              glm::vec4(clip[0][2], clip[1][2], clip[2][2], clip[3][2]),
                              glm::vec4(clip[0][3], clip[1][3], clip[2][3], clip[3][3])};
    for (int axis = 0; axis < 3; ++axis)
        for (const float side : {1.0f, -1.0f}) {
            const glm::vec4 plane = row[3] - side * row[axis]; // >= 0 inside
            const glm::vec3 slope(plane);
            const float atCentre = glm::dot(slope, centre) + plane.w;
            const float spread = glm::dot(glm::abs(slope), extent);
            const float scale = glm::dot(glm::abs(slope), glm::abs(centre) + extent) + glm::abs(plane.w);
            if (atCentre + spread < -kMargin * scale)
                return true;
        }
    return false;
}

} // namespace Lmf
