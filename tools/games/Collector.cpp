#include "tools/games/Collector.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include <glm/glm.hpp>

#include "tools/Image.h"
#include "tools/MeshData.h"
#include "tools/Noise.h"
#include "tools/Sound.h"

namespace Lmf {

namespace fs = std::filesystem;

namespace {

constexpr const char* kGemModel = "models/collector/gem.obj";
constexpr const char* kCubeModel = "models/collector/cube.obj";
constexpr const char* kFloorTexture = "textures/collector/floor.png";
constexpr const char* kLongWallTexture = "textures/collector/wall_long.png";
constexpr const char* kSideWallTexture = "textures/collector/wall_side.png";
constexpr const char* kPlayerTexture = "textures/collector/player.png";
constexpr const char* kEnemyTexture = "textures/collector/enemy.png";
constexpr const char* kGemTexture = "textures/collector/gem.png";
constexpr const char* kGemSound = "sounds/collector/gem.wav";
constexpr const char* kGameOverSound = "sounds/collector/game_over.wav";

// The arena: the floor inside the walls runs from -kHalfWidth to kHalfWidth along x and from
// -kHalfDepth to kHalfDepth along z, inside walls 1 thick. The scene (scenes/Collector.json)
// and the scripts carry the same numbers.
constexpr float kHalfWidth = 14.0f, kHalfDepth = 9.0f;
constexpr float kWallThickness = 1.0f;
// Textures clamp, so each box's texture is painted for that box's size, at this many pixels a unit.
constexpr int kPixelsPerUnit = 32;

// ---- Textures ----------------------------------------------------------------------------------

// Dark slate tiles, one a unit, with grout and a little speckle.
Image MakeFloorImage(int widthUnits, int depthUnits)
{
    return Paint(widthUnits * kPixelsPerUnit, depthUnits * kPixelsPerUnit, [](int x, int y) {
        const int tileX = x / kPixelsPerUnit, tileY = y / kPixelsPerUnit;
        const int inX = x % kPixelsPerUnit, inY = y % kPixelsPerUnit;
        if (inX < 1 || inY < 1)
            return glm::vec3{0.1f, 0.12f, 0.15f};
        const float speckle = 0.85f + 0.3f * FractalNoise(float(x) / 9.0f, float(y) / 9.0f, 71, 3);
        const glm::vec3 tile = (tileX + tileY) % 2 == 0 ? glm::vec3{0.25f, 0.3f, 0.36f} : glm::vec3{0.21f, 0.25f, 0.31f};
        return tile * speckle;
    });
}

// Orange bricks in staggered courses at (along, across) units on a wall's faces.
glm::vec3 Brick(float along, float across)
{
    constexpr float brickLength = 0.5f, courseHeight = 0.25f, mortar = 0.03f;
    const float course = std::floor(across / courseHeight);
    const float shifted = along + (static_cast<int>(course) % 2 == 0 ? 0.0f : brickLength / 2.0f);
    const float brick = std::floor(shifted / brickLength);
    const float inAlong = shifted - brick * brickLength, inAcross = across - course * courseHeight;
    if (inAlong < mortar || inAcross < mortar)
        return {0.42f, 0.38f, 0.34f};
    const float tint = 0.85f + 0.3f * ValueNoise(brick * 1.7f, course * 2.3f, 81);
    return glm::vec3{0.75f, 0.36f, 0.18f} * tint;
}

// A wall of `length` units; the bricks run along the image's width, or its height for a wall
// along z (a box's top face maps image x to world x and image y to world z).
Image MakeWallImage(int lengthUnits, bool alongZ)
{
    const int length = lengthUnits * kPixelsPerUnit, across = static_cast<int>(kWallThickness) * kPixelsPerUnit;
    const auto units = [](int pixel) { return static_cast<float>(pixel) / kPixelsPerUnit; };
    if (alongZ)
        return Paint(across, length, [&](int x, int y) { return Brick(units(y), units(x)); });
    return Paint(length, across, [&](int x, int y) { return Brick(units(x), units(y)); });
}

// A cube's face: a bevelled square of `color` with two eyes looking up the screen (away from
// the camera); `angry` slants a brow over each eye.
Image MakeCubeFaceImage(glm::vec3 color, bool angry)
{
    constexpr int size = 64;
    return Paint(size, size, [=](int x, int y) {
        const float u = (float(x) + 0.5f) / size, v = (float(y) + 0.5f) / size;
        const float edge = std::min(std::min(u, v), std::min(1.0f - u, 1.0f - v));
        glm::vec3 c = color * (0.9f + 0.2f * ValueNoise(float(x) / 5.0f, float(y) / 5.0f, 91));
        if (edge < 0.08f)
            c = color * 0.6f; // a darker rim shows the cube's edges from above
        for (const float eyeU : {0.32f, 0.68f}) {
            const float du = u - eyeU, dv = v - 0.38f;
            if (du * du + dv * dv < 0.012f)
                c = glm::vec3{1.0f};
            if (du * du + (dv + 0.03f) * (dv + 0.03f) < 0.003f)
                c = glm::vec3{0.05f};
            // The brow slopes down towards the face's middle.
            const float slope = eyeU < 0.5f ? du : -du;
            if (angry && std::abs(dv + 0.13f - slope * 0.6f) < 0.025f && std::abs(du) < 0.12f)
                c = glm::vec3{0.05f};
        }
        return c;
    });
}

// Emerald facets: bright at the top of each face, darker towards its base, with a glint.
Image MakeGemImage()
{
    constexpr int size = 64;
    return Paint(size, size, [](int x, int y) {
        const float u = (float(x) + 0.5f) / size, v = (float(y) + 0.5f) / size;
        const glm::vec3 light{0.55f, 1.0f, 0.75f}, deep{0.02f, 0.55f, 0.3f};
        glm::vec3 c = glm::mix(light, deep, v);
        if (std::abs(u - 0.5f) < 0.06f && v > 0.15f && v < 0.45f)
            c = glm::vec3{0.95f, 1.0f, 0.97f};
        return c;
    });
}

// ---- Sounds ------------------------------------------------------------------------------------

// Notes one after another, each a sine with a little of its octave, struck and fading out.
std::vector<std::int16_t> MakeNotes(std::initializer_list<double> frequencies, double noteSeconds)
{
    constexpr double twoPi = 6.283185307179586, attack = 0.005;
    const int perNote = static_cast<int>(noteSeconds * kJumpSampleRate);
    std::vector<std::int16_t> samples;
    for (const double frequency : frequencies)
        for (int i = 0; i < perNote; ++i) {
            const double t = static_cast<double>(i) / kJumpSampleRate;
            const double envelope = std::min(t / attack, 1.0) * std::exp(-5.0 * t / noteSeconds) * (1.0 - t / noteSeconds);
            const double wave = std::sin(twoPi * frequency * t) + 0.3 * std::sin(2.0 * twoPi * frequency * t);
            samples.push_back(static_cast<std::int16_t>(std::lround(0.45 * 32767.0 * envelope * wave)));
        }
    return samples;
}

// ---- Models ------------------------------------------------------------------------------------

// A gem: an octahedron, 0.45 from its centre around and 0.6 up and down, each face mapped to a
// triangle of the texture with its tip at the top.
MeshData MakeGemMesh()
{
    const glm::vec3 top{0, 0.6f, 0}, bottom{0, -0.6f, 0};
    const glm::vec3 ring[] = {{0.45f, 0, 0}, {0, 0, -0.45f}, {-0.45f, 0, 0}, {0, 0, 0.45f}};
    MeshData mesh;
    for (int i = 0; i < 4; ++i)
        for (const glm::vec3& tip : {top, bottom}) {
            glm::vec3 a = ring[i], b = ring[(i + 1) % 4];
            // Counter-clockwise seen from outside, as every mesh of the demo winds.
            if (glm::dot(glm::cross(a - tip, b - tip), tip + a + b) < 0.0f)
                std::swap(a, b);
            const glm::vec3 normal = glm::normalize(glm::cross(a - tip, b - tip));
            const auto base = static_cast<std::uint32_t>(mesh.positions.size());
            mesh.positions.insert(mesh.positions.end(), {tip, a, b});
            mesh.normals.insert(mesh.normals.end(), 3, normal);
            mesh.uvs.insert(mesh.uvs.end(), {{0.5f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}});
            mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2});
        }
    return mesh;
}

// A unit cube for the player and the enemies: the face of their texture on top, seen by the
// camera above; the sides take a plain patch of it below the eyes.
MeshData MakeFaceCubeMesh()
{
    MeshData mesh;
    // AppendBox puts the face on +Z with the texture's top towards +Y; a quarter turn about x
    // carries that face to the top, the texture's top pointing away from the camera (-Z).
    AppendBox(mesh, {0, 0, 0}, {1, 1, 1}, UvRect{{0.12f, 0.7f}, {0.3f, 0.88f}}, UvRect{});
    const auto turn = [](glm::vec3 v) { return glm::vec3{v.x, v.z, -v.y}; };
    std::transform(mesh.positions.begin(), mesh.positions.end(), mesh.positions.begin(), turn);
    std::transform(mesh.normals.begin(), mesh.normals.end(), mesh.normals.begin(), turn);
    return mesh;
}

} // namespace

std::vector<DemoFile> CollectorFiles()
{
    const int longWall = static_cast<int>(2.0f * (kHalfWidth + kWallThickness));
    const int depth = static_cast<int>(2.0f * (kHalfDepth + kWallThickness));
    return {
        ObjFile(kGemModel, MakeGemMesh(), "Gem"),
        ObjFile(kCubeModel, MakeFaceCubeMesh(), "Cube"),
        PngFile(kFloorTexture, [=] { return MakeFloorImage(longWall, depth); }),
        PngFile(kLongWallTexture, [=] { return MakeWallImage(longWall, false); }),
        PngFile(kSideWallTexture, [] { return MakeWallImage(static_cast<int>(2.0f * kHalfDepth), true); }),
        PngFile(kPlayerTexture, [] { return MakeCubeFaceImage({0.15f, 0.45f, 0.95f}, false); }),
        PngFile(kEnemyTexture, [] { return MakeCubeFaceImage({0.85f, 0.12f, 0.1f}, true); }),
        PngFile(kGemTexture, MakeGemImage),
        // A rising two-note chime for a gem, three falling notes for the end of a round.
        {kGemSound, [](const fs::path& p) { return WriteWav(p, MakeNotes({1318.5, 1975.5}, 0.12), kJumpSampleRate); }},
        {kGameOverSound, [](const fs::path& p) { return WriteWav(p, MakeNotes({392.0, 311.1, 233.1}, 0.25), kJumpSampleRate); }},
    };
}

} // namespace Lmf
