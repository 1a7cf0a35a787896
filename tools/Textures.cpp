/*
 * Paints the crate, floor, character and sky images by computing each pixel's colour from its
 * coordinates alone. Paint calls the lambda for every pixel and Image::Set clamps the result, so
 * colours may exceed 1 on the way. Fixed noise seeds keep the images the same from run to run. The
 * character image has to agree with CharacterAtlasCell about the order of its cells, and the sky
 * takes its sun from SkySunDirection.
 */
#include "tools/Textures.h"

#include <cmath>

#include "tools/Humanoid.h"
#include "tools/Noise.h"

namespace Lmf {

namespace {

constexpr float kPi = 3.14159265358979f;

// Eases from 0 at edge0 to 1 at edge1 and stays flat outside. The edges must differ, or the
// division fails.
float SmoothRange(float edge0, float edge1, float x)
{
    const float t = glm::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Wood grain running along the given coordinate; about 0.8 to 1.1.
float Grain(float along, float across, std::uint32_t seed)
{
    const float wobble = FractalNoise(along * 0.02f, across * 0.15f, seed, 3) * 10.0f;
    return 0.85f + 0.25f * (0.5f + 0.5f * std::sin((across + wobble) * 0.9f));
}

} // namespace

Image MakeCrateImage()
{
    constexpr int size = 256, border = 24, plankHeight = 52;
    const glm::vec3 wood{0.66f, 0.47f, 0.27f};
    const glm::vec3 frameWood{0.52f, 0.36f, 0.2f};
    const glm::vec3 seam{0.22f, 0.14f, 0.08f};
    return Paint(size, size, [&](int x, int y) {
        // Distance in pixels to the nearest image edge, 0 on the outermost ring.
        const int inset = std::min(std::min(x, y), std::min(size - 1 - x, size - 1 - y));
        // Distance from the line between the top right and bottom left corners; dividing by the
        // root of 2 turns the coordinate sum into pixels.
        const float diagonal = std::abs(static_cast<float>(x + y - (size - 1))) / std::sqrt(2.0f);
        glm::vec3 color;
        if (inset < border) {
            // Pixels nearer to a side edge than to the top or bottom belong to an upright, so the
            // grain turns at the corner diagonals.
            const bool vertical = std::min(x, size - 1 - x) < std::min(y, size - 1 - y);
            color = frameWood * (vertical ? Grain(float(y), float(x), 11) : Grain(float(x), float(y), 12));
            color = inset < 2 || inset >= border - 2 ? seam : color;
        } else if (diagonal < 18.0f) {
            // x - y changes along the brace and x + y across it, so the grain follows its length.
            color = frameWood * Grain(float(x - y), float(x + y) * 0.7f, 13);
            color = diagonal >= 16.0f ? seam : color;
        } else {
            // Rows 52 to 103 are plank 1, for example. The tint depends on the plank alone, so it
            // is even over the whole board, while the seed 15 + plank varies the grain.
            const int plank = y / plankHeight;
            const float tint = 0.9f + 0.2f * ValueNoise(float(plank) * 3.7f, 0.5f, 14);
            color = y % plankHeight < 2 ? seam : wood * tint * Grain(float(x), float(y), 15 + plank);
        }
        // Nail heads in the frame's corners.
        const int cx = x < size / 2 ? border / 2 : size - border / 2, cy = y < size / 2 ? border / 2 : size - border / 2;
        // A disc of radius 4 around a point 12 pixels in from both edges, half the border's width.
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) < 16)
            color = glm::vec3{0.35f, 0.35f, 0.38f};
        return color;
    });
}

Image MakeFloorImage()
{
    constexpr int size = 512, tiles = 10;
    const glm::vec3 light{0.74f, 0.72f, 0.67f};
    const glm::vec3 dark{0.56f, 0.57f, 0.59f};
    const glm::vec3 grout{0.3f, 0.3f, 0.31f};
    return Paint(size, size, [&](int x, int y) {
        const float tx = float(x) * tiles / size, ty = float(y) * tiles / size;
        const float fx = tx - std::floor(tx), fy = ty - std::floor(ty);
        // Coordinates are not negative, so the int casts act as floor. With an even number of
        // tiles the checker pattern also continues when the image is repeated.
        const bool checker = (int(tx) + int(ty)) % 2 == 0;
        const float speckle = 0.88f + 0.24f * FractalNoise(float(x) / 20.0f, float(y) / 20.0f, 21, 4);
        // A tile is 51.2 pixels wide, so 0.04 is about two pixels on each side and a line between
        // two tiles is about four wide.
        const bool inGrout = std::min(fx, fy) < 0.04f || std::max(fx, fy) > 0.96f;
        return inGrout ? grout : (checker ? light : dark) * speckle;
    });
}

Image MakeCharacterImage()
{
    constexpr int cell = 64;
    const glm::vec3 skin{0.93f, 0.76f, 0.62f};
    // Listed in the order of CharacterPart. Face starts from the skin colour, so the front of the
    // head matches its sides.
    const glm::vec3 colors[kCharacterPartCount] = {skin, skin, {0.2f, 0.45f, 0.8f}, {0.22f, 0.24f, 0.3f}};
    return Paint(cell * kCharacterPartCount, cell, [&](int x, int y) {
        // Column 130 falls in cell 2, the shirt, at u = 2 / 64.
        const int part = x / cell;
        const float u = float(x % cell) / cell, v = float(y) / cell;
        glm::vec3 color = colors[part] * (0.94f + 0.12f * ValueNoise(float(x) / 6.0f, float(y) / 6.0f, 31));
        if (static_cast<CharacterPart>(part) == CharacterPart::Face) {
            // Two discs with a radius of about 0.077 of the cell, close to five pixels.
            const bool eye = std::pow(u - 0.32f, 2.0f) + std::pow(v - 0.45f, 2.0f) < 0.006f ||
                             std::pow(u - 0.68f, 2.0f) + std::pow(v - 0.45f, 2.0f) < 0.006f;
            const bool mouth = std::abs(v - 0.72f) < 0.03f && std::abs(u - 0.5f) < 0.14f;
            if (v < 0.18f)
                color = {0.35f, 0.22f, 0.12f}; // fringe
            else if (eye || mouth)
                color = {0.12f, 0.1f, 0.1f};
        }
        return color;
    });
}

// Unit vector pointing towards the sun; its positive y puts the sun above the horizon.
glm::vec3 SkySunDirection() { return glm::normalize(glm::vec3{-0.4f, 0.55f, -0.73f}); }

Image MakeSkyImage()
{
    constexpr int width = 1024, height = 512;
    const glm::vec3 zenith{0.22f, 0.45f, 0.85f}, horizon{0.75f, 0.85f, 0.95f};
    const glm::vec3 groundNear{0.5f, 0.52f, 0.5f}, groundFar{0.24f, 0.26f, 0.24f};
    const glm::vec3 sun = SkySunDirection();
    return Paint(width, height, [&](int x, int y) {
        // The row's polar angle from +Y and the column's angle from +X towards +Z, as the
        // sky sphere maps them.
        const float theta = (float(y) + 0.5f) / height * kPi;
        // Half a pixel is added to sample at pixel centres. Colours below depend on dir rather
        // than on x, so the left and right edges of the image meet without a seam.
        const float phi = (float(x) + 0.5f) / width * 2.0f * kPi;
        const glm::vec3 dir{std::cos(phi) * std::sin(theta), std::cos(theta), std::sin(phi) * std::sin(theta)};

        glm::vec3 color;
        if (dir.y >= 0.0f) {
            color = glm::mix(horizon, zenith, std::sqrt(dir.y));
            // Clouds on a flat layer overhead, thinning out towards the horizon.
            const glm::vec2 layer = glm::vec2{dir.x, dir.z} / (dir.y + 0.15f);
            // The 0.15 added to dir.y in the projection keeps layer finite at the horizon, where
            // its length reaches about 6.7. Noise below 0.5 leaves clear sky.
            const float cloud = SmoothRange(0.5f, 0.72f, FractalNoise(layer.x * 1.4f, layer.y * 1.4f, 41, 5));
            color = glm::mix(color, glm::vec3{0.97f}, cloud * 0.85f * SmoothRange(0.0f, 0.25f, dir.y));
        } else {
            color = glm::mix(groundNear, groundFar, std::sqrt(-dir.y));
            // Just below the horizon the colour starts from the sky's horizon tone, so the two
            // halves join without a hard line.
            color = glm::mix(horizon, color, SmoothRange(0.0f, 0.05f, -dir.y));
        }
        // Without the lower limit the even powers below would produce a second glow opposite the
        // sun.
        const float toSun = std::max(glm::dot(dir, sun), 0.0f);
        color += glm::vec3{1.0f, 0.9f, 0.7f} * (0.6f * std::pow(toSun, 300.0f) + 0.2f * std::pow(toSun, 12.0f));
        // The disc reaches 2.5 degrees from its centre, about 14 rows in height at 512 rows for
        // 180 degrees.
        if (toSun > std::cos(glm::radians(2.5f)))
            color = {1.0f, 0.98f, 0.9f};
        return color;
    });
}

} // namespace Lmf
