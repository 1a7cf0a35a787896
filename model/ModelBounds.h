#pragma once
// Boxes around models and the spheres around them once placed in the world, for framing an
// entity in the editor camera.

#include <span>

#include <glm/glm.hpp>

#include "model/Vertex.h"

namespace Lmf {

// An axis-aligned box in model space; by default the unit cube around the origin, which stands
// in for an entity that draws no model.
struct Bounds {
    glm::vec3 min{-0.5f};
    glm::vec3 max{0.5f};
};

// The box around the vertices as imported (bind pose); the default box when there are none.
Bounds BoundsOf(std::span<const Vertex> vertices);

struct BoundingSphere {
    glm::vec3 center{0.0f};
    float radius = 0.0f;
};

// The smallest sphere around the box's corners once transformed: centred on the transformed
// centre, reaching its farthest corner (rotation, shear, uneven and negative scale included).
BoundingSphere SphereAround(const Bounds& box, const glm::mat4& transform);

} // namespace Lmf
