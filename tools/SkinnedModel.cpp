/*
 * Sums translations from a joint up to its top joint; parents must not form a cycle.
 */
#include "tools/SkinnedModel.h"

namespace Lmf {

glm::vec3 JointModelPosition(const SkinnedModel& model, int joint)
{
    glm::vec3 position{0.0f};
    for (int j = joint; j >= 0; j = model.joints[static_cast<std::size_t>(j)].parent)
        position += model.joints[static_cast<std::size_t>(j)].translation;
    return position;
}

} // namespace Lmf
