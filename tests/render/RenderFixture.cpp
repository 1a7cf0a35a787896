/*
 * Gives rendering tests a small world to draw and measure. Tests write models and pictures into a
 * temporary directory, add them to the scene as entities, draw one pass into an offscreen
 * framebuffer and compare the bytes read back. The directory, framebuffer and renderer are null
 * until SetUp has run to its end, so the helpers that use them belong in test bodies or after the
 * base call in a derived SetUp. ReadAll is where pixels leave the GPU; Pixel and SaveScreenshot
 * both go through it.
 */
#include "render/RenderFixture.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <stb/stb_image_write.h>

#include "tools/GltfWriter.h"

namespace LmfTest {

::testing::AssertionResult NearRgb(const Rgb& actual, const Rgb& expected, int tolerance)
{
    // The tolerance is inclusive and applies to each channel alone: with 2, 100 against 102 passes
    // and 103 fails.
    for (int i = 0; i < 3; ++i)
        if (std::abs(actual[i] - expected[i]) > tolerance)
            return ::testing::AssertionFailure() << "pixel (" << actual[0] << ", " << actual[1] << ", " << actual[2]
                                                 << "), expected (" << expected[0] << ", " << expected[1] << ", "
                                                 << expected[2] << ") within " << tolerance;
    return ::testing::AssertionSuccess();
}

Rgb ToRgb(const glm::vec3& color)
{
    const glm::vec3 scaled = glm::clamp(color, 0.0f, 1.0f) * 255.0f;
    // The cast truncates, so adding 0.5 first rounds to nearest: 0.5 becomes 127.5, then 128.
    return {static_cast<int>(scaled.r + 0.5f), static_cast<int>(scaled.g + 0.5f), static_cast<int>(scaled.b + 0.5f)};
}

Image Image::Filled(int width, int height, Rgb color)
{
    Image image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height * 3))};
    for (int y = 0; y < height; ++y)
        image.SetRow(y, color);
    return image;
}

void Image::SetRow(int y, Rgb color)
{
    for (int x = 0; x < width; ++x)
        Set(x, y, color);
}

void Image::Set(int x, int y, Rgb color)
{
    // Rows are packed without padding, which is the stride of width * 3 that WritePng passes on.
    // Nothing is range-checked: x and y must lie inside the image and channels within 0..255.
    for (int c = 0; c < 3; ++c)
        rgb[static_cast<std::size_t>((y * width + x) * 3 + c)] = static_cast<std::uint8_t>(color[c]);
}

void WritePng(const std::filesystem::path& path, const Image& image)
{
    // A fatal assertion returns from this function only; the calling test runs on unless it checks
    // HasFatalFailure.
    ASSERT_NE(stbi_write_png(path.c_str(), image.width, image.height, 3, image.rgb.data(), image.width * 3), 0);
}

std::filesystem::path WriteFloorObj(const TempDir& dir, const std::string& name)
{
    // Both triangles are wound counter-clockwise seen from above, so the winding agrees with the
    // +Y normal.
    return dir.Write(name, "v -1 0 -1\nv 1 0 -1\nv 1 0 1\nv -1 0 1\n"
                           "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                           "vn 0 1 0\n"
                           "f 1/1/1 3/3/1 2/2/1\nf 1/1/1 4/4/1 3/3/1\n");
}

std::filesystem::path WriteSliderGltf(const TempDir& dir, float distance)
{
    using namespace Lmf;
    SkinnedModel model;
    AppendBox(model.mesh, glm::vec3(0.0f), glm::vec3(1.0f));
    // Needs the box's vertices to be in place, since it gives each of them an entry naming joint
    // 0.
    model.mesh.joints.assign(model.mesh.positions.size(), 0);
    model.joints.push_back({"Slider", -1, glm::vec3(0.0f)});
    // Two keys, at 0 and 1 second, on joint 0. With a distance of 5 the box is 2.5 units along at
    // 0.5 s.
    model.animations.push_back({"Slide",
                                {{0, TrackKind::Translation, {0.0f, 1.0f},
                                  {glm::vec4(0.0f), glm::vec4(distance, 0.0f, 0.0f, 0.0f)}}}});
    const auto path = dir.path() / "slider.gltf";
    // ASSERT_TRUE would not compile in a function that returns a value, so a failed write is
    // recorded and the path still returned.
    EXPECT_TRUE(WriteSkinnedGltf(path, model, "Root"));
    return path;
}

void RenderFixture::SetUp()
{
    GLContextTest::SetUp();
    // A skip or fatal failure in the base SetUp ends only that call. Without this check the GL
    // calls below would run with no usable context.
    if (IsSkipped() || HasFatalFailure())
        return;
    glEnable(GL_DEPTH_TEST);
    dir = std::make_unique<TempDir>();
    framebuffer = std::make_unique<Lmf::Framebuffer>(kSize, kSize);
    renderer = std::make_unique<Lmf::Renderer>();
}

void RenderFixture::TearDown()
{
    // These go before the base teardown so that their destructors run while the context is still
    // as the test left it. After a skipped SetUp the pointers are null and reset does nothing.
    renderer.reset();
    framebuffer.reset();
    GLContextTest::TearDown();
}

Lmf::CameraMatrices RenderFixture::LookAt(glm::vec3 eye, glm::vec3 target, glm::vec3 up)
{
    return {glm::lookAt(eye, target, up), glm::perspective(glm::radians(45.0f), 1.0f, 0.1f, 1000.0f)};
}

// The view runs along -Y, parallel to the default up vector, from which lookAt could build no
// basis; -Z therefore points to the top of the picture. From height 3 the view reaches 3 *
// tan(22.5°), about 1.24 units, to each side, so the floor's edges at 1 stay in sight.
Lmf::CameraMatrices RenderFixture::TopDown() { return LookAt({0.0f, 3.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}); }

void RenderFixture::RenderScene(const Lmf::CameraMatrices& camera, Lmf::SceneState state, float dt)
{
    // The pass is sized by kSize, so a fixture that resizes the framebuffer has to issue both
    // calls with its own size.
    const glm::vec2 size(kSize, kSize);
    Lmf::BeginScenePass(*framebuffer, size);
    Lmf::DrawScenePass(*renderer, scene, environment, state, size, camera, dt);
}

Lmf::EntityHandle RenderFixture::AddMesh(const std::string& modelPath, const std::string& texturePath, glm::vec3 color)
{
    const Lmf::EntityHandle entity = scene.create();
    scene.emplace<Lmf::TransformComponent>(entity);
    Lmf::MeshComponent& mesh = scene.emplace<Lmf::MeshComponent>(entity);
    mesh.path = modelPath;
    mesh.color = color;
    scene.emplace<Lmf::MaterialComponent>(entity).texturePath = texturePath;
    return entity;
}

std::vector<std::uint8_t> RenderFixture::ReadAll() const
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(framebuffer->Width() * framebuffer->Height() * 3));
    GLint drawing = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawing);
    framebuffer->BindForDrawing(); // and for reading
    // With the default alignment of 4, rows whose byte count is not a multiple of 4 would be
    // padded past the buffer's size: 50 pixels are 150 bytes but would take 152.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, framebuffer->Width(), framebuffer->Height(), GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // The draw binding returns to what the caller had, while the read binding is left at 0.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawing));
    return pixels;
}

Rgb RenderFixture::Pixel(int x, int y) const
{
    // Each call copies the whole picture, so loops over many pixels do better with one ReadAll.
    const std::vector<std::uint8_t> pixels = ReadAll();
    const std::size_t at = static_cast<std::size_t>((y * framebuffer->Width() + x) * 3);
    return {pixels[at], pixels[at + 1], pixels[at + 2]};
}

void RenderFixture::SaveScreenshot(const std::filesystem::path& png) const
{
    stbi_flip_vertically_on_write(1); // GL rows start at the bottom
    const std::vector<std::uint8_t> pixels = ReadAll();
    stbi_write_png(png.c_str(), framebuffer->Width(), framebuffer->Height(), 3, pixels.data(), framebuffer->Width() * 3);
    // The flip flag is global to stb; left on, later WritePng calls would store their images
    // upside down.
    stbi_flip_vertically_on_write(0);
}

} // namespace LmfTest
