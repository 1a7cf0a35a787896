/*
 * Paints the platformer's textures pixel by pixel and builds box meshes to wear some of them. Each
 * image function hands Paint a lambda that returns one pixel's colour, and each mesh function
 * appends boxes that take their part of an image through a UV rectangle. Those rectangles tie the
 * two sides together: a boundary moved in a painter must move in its rectangle too, or a box shows
 * the wrong material.
 */
#include "tools/games/PlatformerArt.h"

#include <cmath>

#include "tools/Noise.h"

namespace Lmf {

namespace {

constexpr float kPi = 3.14159265358979f;

// Where each part of the ground image lies, as texture rectangles (v downward).
constexpr UvRect kGrassUv{{0.0f, 0.0f}, {1.0f, 0.25f}};
// Painted grass ends at v 0.27, but grass boxes stop at 0.25 and earth boxes start at 0.3. The
// gaps keep texture filtering from bleeding one material into the other.
constexpr UvRect kEarthUv{{0.0f, 0.3f}, {1.0f, 1.0f}};
constexpr UvRect kPlayerBodyUv{{0.0f, 0.0f}, {0.5f, 1.0f}};
constexpr UvRect kPlayerFrontUv{{0.5f, 0.0f}, {1.0f, 1.0f}};
constexpr UvRect kPoleUv{{0.0f, 0.0f}, {0.1f, 1.0f}};
constexpr UvRect kClothUv{{0.15f, 0.0f}, {1.0f, 1.0f}};

constexpr float kGrassThickness = 0.3f;

bool InCircle(float u, float v, float cu, float cv, float radius)
{
    return (u - cu) * (u - cu) + (v - cv) * (v - cv) < radius * radius;
}

} // namespace

Image MakePlatformerGroundImage()
{
    constexpr int size = 128;
    const glm::vec3 grass{0.3f, 0.72f, 0.22f}, earth{0.55f, 0.36f, 0.2f}, pebble{0.64f, 0.52f, 0.4f};
    return Paint(size, size, [&](int x, int y) {
        const float v = float(y) / size;
        const float speckle = 0.85f + 0.3f * FractalNoise(float(x) / 8.0f, float(y) / 8.0f, 71, 3);
        if (v < 0.27f) // grass; the blocks map its top quarter
            return grass * speckle;
        const bool stone = ValueNoise(float(x) / 6.0f, float(y) / 6.0f, 72) > 0.78f;
        return (stone ? pebble : earth) * speckle;
    });
}

Image MakePlatformerCoinImage()
{
    constexpr int size = 64;
    const glm::vec3 gold{0.98f, 0.76f, 0.16f}, rim{0.78f, 0.52f, 0.08f}, shine{1.0f, 0.9f, 0.45f};
    return Paint(size, size, [&](int x, int y) {
        const float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
        const int inset = std::min(std::min(x, y), std::min(size - 1 - x, size - 1 - y));
        if (inset < 5)
            return rim;
        if (InCircle(u, v, 0.5f, 0.5f, 0.26f) && !InCircle(u, v, 0.5f, 0.5f, 0.18f))
            return rim; // the raised ring in the middle
        return u + v < 0.7f ? shine : gold;
    });
}

Image MakePlatformerPlayerImage()
{
    constexpr int width = 128, height = 64, half = width / 2;
    const glm::vec3 skin{0.98f, 0.78f, 0.6f}, overalls{0.16f, 0.3f, 0.85f}, shirt{0.9f, 0.15f, 0.12f};
    const glm::vec3 dark{0.08f, 0.06f, 0.1f}, button{1.0f, 0.85f, 0.1f};
    return Paint(width, height, [&](int x, int y) {
        // u restarts at 0 in each 64-pixel half, so the face is laid out as if it had an image to
        // itself, while the v bands run across both halves.
        const float u = float(x % half + 0.5f) / half, v = (y + 0.5f) / height;
        const bool front = x >= half;
        if (v < 0.12f)
            return shirt; // a cap all round
        if (v < 0.55f) {
            if (front && (InCircle(u, v, 0.32f, 0.32f, 0.07f) || InCircle(u, v, 0.68f, 0.32f, 0.07f)))
                return dark;
            if (front && std::abs(v - 0.46f) < 0.025f && std::abs(u - 0.5f) < 0.16f)
                return dark; // mouth
            return skin;
        }
        if (front && (InCircle(u, v, 0.3f, 0.66f, 0.05f) || InCircle(u, v, 0.7f, 0.66f, 0.05f)))
            return button;
        return overalls;
    });
}

Image MakePlatformerFlagImage()
{
    constexpr int width = 160, height = 64, checks = 4;
    const glm::vec3 pole{0.75f, 0.77f, 0.8f}, black{0.08f, 0.08f, 0.1f}, white{0.92f, 0.92f, 0.9f};
    return Paint(width, height, [&](int x, int y) {
        const float u = (x + 0.5f) / width;
        if (u < 0.12f)
            return pole * (0.8f + 0.4f * std::sin(u / 0.12f * kPi)); // rounded look
        // Eight columns by four rows: u 0.15 gives column 0, u just under 1 gives column 7.
        // Between 0.12 and 0.15 the value is slightly negative, and the cast truncates it to 0.
        const int cx = int((u - 0.15f) / 0.85f * checks * 2), cy = y * checks / height;
        return (cx + cy) % 2 == 0 ? black : white;
    });
}

Image MakePlatformerSkyImage()
{
    constexpr int width = 512, height = 256;
    const glm::vec3 zenith{0.18f, 0.42f, 0.9f}, horizon{0.62f, 0.82f, 0.98f}, below{0.45f, 0.65f, 0.92f};
    const glm::vec3 cloud{0.86f, 0.92f, 1.0f};
    return Paint(width, height, [&](int x, int y) {
        const float theta = (y + 0.5f) / height * kPi; // polar angle from +Y, as the sky sphere maps rows
        const float up = std::cos(theta);
        // Both branches start from the horizon colour, so they meet without a seam. The root
        // quickens the change there: at up 0.25 the blend is already half way.
        if (up < 0.0f)
            return glm::mix(horizon, below, std::sqrt(-up));
        const glm::vec3 sky = glm::mix(horizon, zenith, std::sqrt(up));
        // Soft clouds in a band above the horizon, tinted so they never read as white text.
        const float puff = FractalNoise(float(x) / 40.0f, float(y) / 16.0f, 73, 4);
        // Noise up to 0.55 gives no cloud, 0.8 a full one. The second factor fades clouds out by
        // up 0.5, 30 degrees above the horizon.
        const float amount = glm::clamp((puff - 0.55f) * 4.0f, 0.0f, 1.0f) * glm::clamp(1.0f - up * 2.0f, 0.0f, 1.0f);
        return glm::mix(sky, cloud, amount);
    });
}

MeshData MakePlatformerBlock(glm::vec3 size)
{
    MeshData mesh;
    // A block 1 high gets grass from 0.2 to 0.5 and earth from -0.5 to 0.2, so the boxes meet
    // exactly. The height must exceed kGrassThickness, or no earth is left.
    const float earthHeight = size.y - kGrassThickness;
    AppendBox(mesh, {0.0f, size.y / 2.0f - kGrassThickness / 2.0f, 0.0f}, {size.x, kGrassThickness, size.z}, kGrassUv,
              kGrassUv);
    AppendBox(mesh, {0.0f, -size.y / 2.0f + earthHeight / 2.0f, 0.0f}, {size.x, earthHeight, size.z}, kEarthUv,
              kEarthUv);
    return mesh;
}

MeshData MakePlatformerPlayer()
{
    MeshData mesh;
    AppendBox(mesh, {0.0f, 0.0f, 0.0f}, {0.8f, 1.0f, 0.8f}, kPlayerBodyUv, kPlayerFrontUv);
    return mesh;
}

MeshData MakePlatformerFlag()
{
    MeshData mesh;
    AppendBox(mesh, {0.0f, 1.5f, 0.0f}, {0.12f, 3.0f, 0.12f}, kPoleUv);
    // The cloth's near edge is at x 0.56 - 0.5 = 0.06, flush with the pole's side.
    AppendBox(mesh, {0.56f, 2.55f, 0.0f}, {1.0f, 0.8f, 0.05f}, kClothUv);
    return mesh;
}

} // namespace Lmf
