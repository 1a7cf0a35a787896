#pragma once
// The unit sphere the sky image is wrapped on: 65 x 65 vertices from the top pole down.

#include <cstdint>
#include <vector>

namespace Lmf {

inline constexpr int kSkySphereSegments = 64;

struct SkySphereMesh {
    std::vector<float> vertices;       // x, y, z, u, v per vertex
    std::vector<std::uint32_t> indices; // two triangles per cell
};

SkySphereMesh BuildSkySphere();

} // namespace Lmf
