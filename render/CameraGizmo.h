#pragma once
// The wire-frame camera drawn at camera entities in edit mode: 23 segments in the camera's local
// space, looking down -Z, with an arrow on top.

#include <array>

#include <glm/glm.hpp>

namespace Lmf {

inline constexpr int kCameraGizmoVertexCount = 46;

std::array<glm::vec3, kCameraGizmoVertexCount> CameraGizmoVertices();

} // namespace Lmf
