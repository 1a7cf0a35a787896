#include "editor/DropPlacement.h"

#include <cmath>

namespace Lmf {

namespace {

glm::vec3 Unproject(const glm::mat4& inverse, glm::vec2 ndc, float clipDepth)
{
    const glm::vec4 point = inverse * glm::vec4(ndc, clipDepth, 1.0f);
    return glm::vec3(point) / point.w;
}

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

} // namespace

glm::vec3 DropPosition(const CameraMatrices& camera, glm::vec2 ndc, float surfaceDepth)
{
    const glm::mat4 inverse = glm::inverse(camera.projection * camera.view);
    if (surfaceDepth < 1.0f) {
        const glm::vec3 surface = Unproject(inverse, ndc, surfaceDepth * 2.0f - 1.0f);
        if (Finite(surface))
            return surface;
    }
    // The mouse's line of sight, from the near plane to the far plane: the ground counts only
    // where the camera could draw it.
    const glm::vec3 near = Unproject(inverse, ndc, -1.0f);
    const glm::vec3 far = Unproject(inverse, ndc, 1.0f);
    const glm::vec3 sight = far - near;
    if (sight.y != 0.0f) {
        const float t = -near.y / sight.y;
        if (t >= 0.0f && t <= 1.0f) {
            glm::vec3 ground = near + sight * t;
            ground.y = 0.0f;
            if (Finite(ground))
                return ground;
        }
    }
    const glm::vec3 eye(glm::inverse(camera.view)[3]);
    return eye + glm::normalize(sight) * kDropDistance;
}

} // namespace Lmf
