#pragma once
// A hidden GL context with a Renderer, a small scene framebuffer and helpers to build content
// on disk and read pixels back.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "render/Framebuffer.h"
#include "render/Renderer.h"
#include "render/ScenePass.h"
#include "support/TestSupport.h"

namespace LmfTest {

using Rgb = std::array<int, 3>;

// Pixel values are 8-bit; shading and rounding may differ by one or two steps.
::testing::AssertionResult NearRgb(const Rgb& actual, const Rgb& expected, int tolerance = 2);
Rgb ToRgb(const glm::vec3& color); // 0..1 floats to 0..255

// An RGB image of given rows, top row first, written as PNG.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
    static Image Filled(int width, int height, Rgb color);
    void SetRow(int y, Rgb color);
    void Set(int x, int y, Rgb color);
};
void WritePng(const std::filesystem::path& path, const Image& image);

// A 2 x 2 square in the XZ plane at height y, facing up, with texture coordinates.
std::filesystem::path WriteFloorObj(const TempDir& dir, const std::string& name = "floor.obj");

// "slider.gltf": a unit box bound to one joint, whose one animation "Slide" moves it `distance`
// units along +X in a second.
std::filesystem::path WriteSliderGltf(const TempDir& dir, float distance);

class RenderFixture : public GLContextTest {
protected:
    static constexpr int kSize = 64;

    void SetUp() override;
    void TearDown() override;

    // A camera at `eye` looking at `target`, 45 degrees, square image.
    static Lmf::CameraMatrices LookAt(glm::vec3 eye, glm::vec3 target, glm::vec3 up = {0.0f, 1.0f, 0.0f});
    // The camera above the origin looking straight down at the floor.
    static Lmf::CameraMatrices TopDown();

    // One full scene pass into the small framebuffer.
    void RenderScene(const Lmf::CameraMatrices& camera, Lmf::SceneState state = Lmf::SceneState::Edit,
                     float dt = 0.0f);
    Lmf::EntityHandle AddMesh(const std::string& modelPath, const std::string& texturePath = "None",
                              glm::vec3 color = glm::vec3(1.0f));
    Rgb Pixel(int x, int y) const; // in framebuffer coordinates, origin bottom left
    Rgb Centre() const { return Pixel(kSize / 2, kSize / 2); }
    std::vector<std::uint8_t> ReadAll() const;
    void SaveScreenshot(const std::filesystem::path& png) const;

    std::unique_ptr<TempDir> dir;
    std::unique_ptr<Lmf::Renderer> renderer;
    std::unique_ptr<Lmf::Framebuffer> framebuffer;
    Lmf::Scene scene;
    Lmf::EnvironmentSettings environment;
};

} // namespace LmfTest
