#pragma once
// Where a box collider is in the world, and the collider that covers a model as it is drawn.

#include <glm/glm.hpp>

#include "base/Box.h"
#include "scene/Components.h"

namespace Lmf {

// Axis-aligned and centred on position + offset; rotation and scale play no part.
inline Box WorldBox(const TransformComponent& transform, const BoxColliderComponent& collider)
{
    const glm::vec3 centre = transform.position + collider.offset;
    const glm::vec3 half = collider.size * 0.5f;
    return {centre - half, centre + half};
}

struct ColliderFit {
    glm::vec3 size{1.0f};
    glm::vec3 offset{0.0f};
};

// The size and offset whose world box is the box around modelBox as the transform draws it:
// scaled (a mirror changes nothing), and since the collider stays axis-aligned, turned too.
ColliderFit FitColliderToModel(const Box& modelBox, const TransformComponent& transform);

} // namespace Lmf
