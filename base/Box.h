#pragma once
// An axis-aligned box: a model's bounds for culling, a collider's place for physics.

#include <glm/glm.hpp>

namespace Lmf {

struct Box {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
};

} // namespace Lmf
