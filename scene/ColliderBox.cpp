/*
 * Finds the axis-aligned box around a model box once the transform has scaled and turned it, by
 * taking the extremes of its eight transformed corners.
 */
#include "scene/ColliderBox.h"

#include <limits>

namespace Lmf {

ColliderFit FitColliderToModel(const Box& modelBox, const TransformComponent& transform)
{
    // The model matrix without its translation: the offset is taken from the entity's position.
    TransformComponent placed = transform;
    placed.position = glm::vec3(0.0f);
    const glm::mat4 matrix = placed.GetModelMatrix();
    glm::vec3 low(std::numeric_limits<float>::infinity());
    glm::vec3 high(-std::numeric_limits<float>::infinity());
    for (int corner = 0; corner < 8; ++corner) {
        // The bits of corner pick the sides: 5 is 101 in binary, so max x, min y and max z.
        const glm::vec3 local((corner & 1) ? modelBox.max.x : modelBox.min.x,
                              (corner & 2) ? modelBox.max.y : modelBox.min.y,
                              (corner & 4) ? modelBox.max.z : modelBox.min.z);
        const glm::vec3 world(matrix * glm::vec4(local, 1.0f));
        low = glm::min(low, world);
        high = glm::max(high, world);
    }
    return {high - low, (low + high) * 0.5f};
}

} // namespace Lmf
