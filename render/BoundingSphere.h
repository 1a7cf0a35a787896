#pragma once
// Spheres around placed boxes: what framing an entity in the editor camera relies on.

#include <glm/glm.hpp>

#include "render/Frustum.h"
#include "render/Renderer.h"
#include "scene/Registry.h"

namespace Lmf {

struct BoundingSphere {
    glm::vec3 center{0.0f};
    float radius = 0.0f;
};

// The smallest sphere around the box's corners once transformed: centred on the transformed
// centre, reaching its farthest corner (rotation, shear, uneven and negative scale included).
BoundingSphere SphereAround(const Box& box, const glm::mat4& transform);

// The sphere around an entity's model box (bind pose) under its transform; an entity without a
// drawn model stands in as the unit cube at its transform.
BoundingSphere EntitySphere(const Renderer& renderer, Scene& scene, EntityHandle entity);

} // namespace Lmf
