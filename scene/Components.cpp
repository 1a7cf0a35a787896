/*
 * Builds an entity's model matrix; each glm call multiplies on the right, so the scaling added
 * last is the first to reach a vertex.
 */
#include "scene/Components.h"

#include <glm/gtc/matrix_transform.hpp>

namespace Lmf {

glm::mat4 TransformComponent::GetModelMatrix() const
{
    glm::mat4 m = glm::translate(glm::mat4(1.0f), position);
    m = glm::rotate(m, rotation.x * kDegreesToRadians, glm::vec3(1.0f, 0.0f, 0.0f));
    m = glm::rotate(m, rotation.y * kDegreesToRadians, glm::vec3(0.0f, 1.0f, 0.0f));
    m = glm::rotate(m, rotation.z * kDegreesToRadians, glm::vec3(0.0f, 0.0f, 1.0f));
    return glm::scale(m, scale);
}

} // namespace Lmf
