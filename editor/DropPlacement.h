#pragma once
// Where a model dropped on "Scene 3D" lands: on the surface drawn under the mouse, else on the
// ground plane y = 0 under the mouse, else a little way in front of the camera along the mouse's
// line of sight.

#include <functional>

#include <glm/glm.hpp>

#include "render/CameraMatrices.h"

namespace Lmf {

// The depth (0 near to 1 far, as the depth buffer holds it) of the mesh surface drawn at a pixel
// of the scene image (origin bottom left); 1 where no mesh was drawn. The frame loop answers it
// with the picking pass; without one every pixel is sky.
using SurfaceDepthProbe = std::function<float(glm::ivec2 pixel)>;

// How far in front of the camera a model lands when the mouse points at neither a surface nor
// the ground within the camera's reach.
inline constexpr float kDropDistance = 5.0f;

// The landing point for a drop at ndc (the image's -1..1 coordinates, y up) seen through camera,
// with the surface depth there.
glm::vec3 DropPosition(const CameraMatrices& camera, glm::vec2 ndc, float surfaceDepth);

} // namespace Lmf
