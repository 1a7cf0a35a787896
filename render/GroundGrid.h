#pragma once
// The editor's ground grid: lines one unit apart on the plane y = 0, every tenth brighter, the
// X axis red and the Z axis blue, fading out with the distance from the camera. Drawn over the
// scene pass's image, behind what stands in front of it.

#include <cstdint>

#include "model/GlHandle.h"
#include "render/CameraMatrices.h"
#include "render/StaticVertices.h"

namespace Lmf {

// Past this distance from the camera the grid has faded out completely.
inline constexpr float kGridFadeEnd = 60.0f;

class GroundGrid {
public:
    // Needs a current GL context.
    GroundGrid();

    // Into the bound framebuffer, depth-tested against what it holds but writing no depth.
    void Draw(const CameraMatrices& camera);

private:
    GlProgram program;
    StaticVertices square;
    std::int32_t viewProjection = -1;
    std::int32_t cameraPosition = -1;
};

} // namespace Lmf
