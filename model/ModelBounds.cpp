/*
 * Reduces a mesh to an axis-aligned box, then a placed box to a sphere, which costs eight corner
 * transforms however many vertices there were.
 */
#include "model/ModelBounds.h"

#include <algorithm>

namespace Lmf {

Bounds BoundsOf(std::span<const Vertex> vertices)
{
    if (vertices.empty())
        return {};
    // Starting from a real vertex keeps the default cube out of the box of a mesh that lies away
    // from the origin.
    Bounds box{vertices.front().position, vertices.front().position};
    for (const Vertex& vertex : vertices) {
        box.min = glm::min(box.min, vertex.position);
        box.max = glm::max(box.max, vertex.position);
    }
    return box;
}

BoundingSphere SphereAround(const Bounds& box, const glm::mat4& transform)
{
    // An affine map keeps the centre a centre; the farthest corner is one of the eight.
    const glm::vec3 half = (box.max - box.min) * 0.5f;
    // Dropping the translation measures lengths from the centre: half (1, 2, 2) scaled by 2 gives
    // radius 6.
    const glm::mat3 linear(transform);
    float radius = 0.0f;
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f, (corner & 4) ? 1.0f : -1.0f);
        radius = std::max(radius, glm::length(linear * (half * sign)));
    }
    return {glm::vec3(transform * glm::vec4((box.min + box.max) * 0.5f, 1.0f)), radius};
}

} // namespace Lmf
