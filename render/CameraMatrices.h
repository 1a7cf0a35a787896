#pragma once
// The two matrices a camera is seen through, shared by the scene pass and the editor's gizmo.

#include <glm/glm.hpp>

namespace Lmf {

struct CameraMatrices {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
};

} // namespace Lmf
