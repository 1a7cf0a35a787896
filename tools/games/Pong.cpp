#include "tools/games/Pong.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "tools/Image.h"
#include "tools/Noise.h"

namespace Lmf {

namespace {

// The pictures of the court, paddles, ball and walls of assets/scenes/Pong.json.
constexpr const char* kCourtTexture = "textures/pong/court.png";
constexpr const char* kLeftPaddleTexture = "textures/pong/left_paddle.png";
constexpr const char* kRightPaddleTexture = "textures/pong/right_paddle.png";
constexpr const char* kBallTexture = "textures/pong/ball.png";
constexpr const char* kWallTexture = "textures/pong/wall.png";

// Felt with white lines round the edge and a dashed line down the middle; 20:11 like the court
// (the scene scales a unit crate to 20 x 11).
Image MakeCourtImage()
{
    // 22 pixels per court unit in both directions, so the lines keep the same width along each
    // side.
    constexpr int width = 440, height = 242, inset = 8, line = 3;
    return Paint(width, height, [&](int x, int y) {
        const int edge = std::min(std::min(x, y), std::min(width - 1 - x, height - 1 - y));
        const bool border = edge >= inset && edge < inset + line;
        // Doubling x compares against the true middle, 219.5, in whole numbers: columns 218 to 221
        // pass, a line four pixels wide. Dashes and gaps are 11 rows each, and the edge test keeps
        // dashes out of the margin outside the border.
        const bool dash = std::abs(2 * x - (width - 1)) <= line && (y / 11) % 2 == 0 && edge >= inset;
        if (border || dash)
            return glm::vec3{0.85f, 0.9f, 0.88f};
        return glm::vec3{0.05f, 0.3f, 0.2f} * (0.85f + 0.3f * FractalNoise(float(x) / 9.0f, float(y) / 9.0f, 51, 3));
    });
}

// A paddle face, tall as the paddle: a dark rim, its colour, and a bright stripe down the middle.
Image MakePaddleImage(glm::vec3 color)
{
    constexpr int width = 32, height = 160;
    return Paint(width, height, [&](int x, int y) {
        const int edge = std::min(std::min(x, y), std::min(width - 1 - x, height - 1 - y));
        if (edge < 3)
            return color * 0.45f;
        // Falls from nearly 1 beside the middle, 15.5, to 0 at six pixels away. Column 15 gets
        // about 0.92, so the blend is roughly half white; columns up to 9 and from 22 keep the
        // plain colour.
        const float stripe = 1.0f - std::min(std::abs(float(x) - (width - 1) / 2.0f) / 6.0f, 1.0f);
        return glm::mix(color, glm::vec3{1.0f}, 0.55f * stripe);
    });
}

// Off-white with a grey rim, like the square ball of the first Pong.
Image MakeBallImage()
{
    constexpr int size = 32;
    return Paint(size, size, [&](int x, int y) {
        const int edge = std::min(std::min(x, y), std::min(size - 1 - x, size - 1 - y));
        return edge < 3 ? glm::vec3{0.6f, 0.6f, 0.62f} : glm::vec3{0.97f, 0.97f, 0.94f};
    });
}

// Slate with light edges and a bolt every 32 pixels; 22:1 like the wall.
Image MakeWallImage()
{
    constexpr int width = 352, height = 16;
    return Paint(width, height, [&](int x, int y) {
        // Distances from the middle of each 32-pixel tile, giving 11 bolts along the wall. The
        // offsets are half pixels, so 1.5 and 1.5 give 4.5 and pass while 2.5 alone gives 6.25 and
        // fails: each bolt is a 4 by 4 square.
        const float dx = float(x % 32) - 15.5f, dy = float(y) - 7.5f;
        if (dx * dx + dy * dy < 6.0f)
            return glm::vec3{0.75f, 0.77f, 0.8f};
        if (y < 2 || y >= height - 2)
            return glm::vec3{0.55f, 0.6f, 0.7f};
        return glm::vec3{0.22f, 0.25f, 0.32f} * (0.9f + 0.2f * ValueNoise(float(x) / 4.0f, float(y) / 4.0f, 52));
    });
}

} // namespace

std::vector<DemoFile> PongFiles()
{
    return {
        PngFile(kCourtTexture, MakeCourtImage),
        PngFile(kLeftPaddleTexture, [] { return MakePaddleImage({0.2f, 0.5f, 1.0f}); }),
        PngFile(kRightPaddleTexture, [] { return MakePaddleImage({1.0f, 0.35f, 0.2f}); }),
        PngFile(kBallTexture, MakeBallImage),
        PngFile(kWallTexture, MakeWallImage),
    };
}

} // namespace Lmf
