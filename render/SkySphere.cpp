/*
 * Builds a sphere of radius 1 as a grid of rows from pole to pole, then joins neighbouring grid
 * points into triangles. The index loop relies on the vertex loop's row-by-row order.
 */
#include "render/SkySphere.h"

#include <cmath>
#include <numbers>

namespace Lmf {

SkySphereMesh BuildSkySphere()
{
    // One more point than segments: the last column repeats the first one's position with u = 1
    // instead of 0, so the image closes without running backwards.
    constexpr int kSide = kSkySphereSegments + 1;
    SkySphereMesh mesh;
    mesh.vertices.reserve(kSide * kSide * 5);
    for (int y = 0; y <= kSkySphereSegments; ++y) {
        for (int x = 0; x <= kSkySphereSegments; ++x) {
            const float u = static_cast<float>(x) / kSkySphereSegments;
            const float v = static_cast<float>(y) / kSkySphereSegments;
            const double theta = v * std::numbers::pi;     // 0 at the top pole
            const double phi = u * 2.0 * std::numbers::pi; // 0 along +X, growing towards +Z
            mesh.vertices.insert(mesh.vertices.end(), {static_cast<float>(std::cos(phi) * std::sin(theta)),
                                                       static_cast<float>(std::cos(theta)),
                                                       static_cast<float>(std::sin(phi) * std::sin(theta)), u, v});
        }
    }

    mesh.indices.reserve(kSkySphereSegments * kSkySphereSegments * 6);
    for (int y = 0; y < kSkySphereSegments; ++y) {
        for (int x = 0; x < kSkySphereSegments; ++x) {
            // The cell's first corner; adding kSide steps one row down. For y = 1, x = 2, c is 67
            // and the triangles are 67, 132, 68 and 132, 133, 68.
            const std::uint32_t c = y * kSide + x;
            mesh.indices.insert(mesh.indices.end(), {c, c + kSide, c + 1, c + kSide, c + kSide + 1, c + 1});
        }
    }
    return mesh;
}

} // namespace Lmf
