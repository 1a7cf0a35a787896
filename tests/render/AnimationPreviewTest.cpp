// The animation preview pass: when it runs, what it leaves bound, and what it draws.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <epoxy/gl.h>

#include "render/AnimationPreview.h"
#include "support/TestSupport.h"
#include "tests/demo/GeneratedDemo.h"

namespace {

using namespace Lmf;
using Rgb = std::array<int, 3>;

constexpr int kWidth = 800;
constexpr int kHeight = 600;
// 0.3 * 255 = 76.5 is stored as 77 or 76 and 0.35 * 255 = 89.25 as 89, which is why comparisons
// allow a small tolerance.
const Rgb kClearColour{77, 77, 89}; // (0.3, 0.3, 0.35)

// Channels are compared one by one, so differences do not add up: at tolerance 2, {79, 75, 89}
// matches {77, 77, 89}, but {80, 77, 89} does not.
bool Near(const Rgb& a, const Rgb& b, int tolerance = 2)
{
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > tolerance)
            return false;
    return true;
}

class AnimationPreviewTest : public LmfTest::GLContextTest {
protected:
    void SetUp() override
    {
        GLContextTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so it has to
        // be tested here before any GL call.
        if (IsSkipped() || HasFatalFailure())
            return;
        glEnable(GL_DEPTH_TEST);
        framebuffer = std::make_unique<Framebuffer>(kWidth, kHeight);
        renderer = std::make_unique<Renderer>();
    }

    void TearDown() override
    {
        // Deleting GL objects needs a current context, so these go before the base class tears
        // down.
        renderer.reset();
        framebuffer.reset();
        GLContextTest::TearDown();
    }

    // Returns the texture name the pass hands back, 0 when there is no entity to preview. With the
    // default dt of 0 the pass does not move an animation clock on.
    std::uint32_t RunPass(float dt = 0.0f)
    {
        return DrawAnimationPreview(scene, previewed, 0.0f, 0.0f, *renderer, *framebuffer, environment, dt);
    }

    // Puts a known colour in place before a pass, so that a test can tell whether the pass cleared
    // the image.
    void FillFramebuffer(float r, float g, float b) const
    {
        framebuffer->BindForDrawing();
        glClearColor(r, g, b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    std::vector<std::uint8_t> ReadAll() const
    {
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kWidth * kHeight * 3));
        framebuffer->BindForDrawing(); // and for reading
        // Rows are packed without padding, which the index arithmetic in At relies on.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return pixels;
    }

    // Three bytes a pixel, rows from the bottom up as GL delivers them: (400, 300) starts at byte
    // (300 * 800 + 400) * 3 = 721200.
    static Rgb At(const std::vector<std::uint8_t>& pixels, int x, int y)
    {
        const std::size_t i = static_cast<std::size_t>((y * kWidth + x) * 3);
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }

    static GLuint BoundFramebuffer()
    {
        GLint bound = -1;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        return static_cast<GLuint>(bound);
    }

    EntityHandle AddEntity(bool withMesh, const std::string& modelPath = {})
    {
        const EntityHandle entity = scene.create();
        scene.emplace<TagComponent>(entity).tag = "Robot";
        scene.emplace<TransformComponent>(entity);
        if (withMesh)
            scene.emplace<MeshComponent>(entity).path = modelPath;
        return entity;
    }

    std::unique_ptr<Framebuffer> framebuffer;
    std::unique_ptr<Renderer> renderer;
    Scene scene;
    EnvironmentSettings environment;
    EntityHandle previewed = kNullEntity;
};

TEST_F(AnimationPreviewTest, NoEntityOrAStaleOneDrawsNothingAndGivesNoTexture)
{
    const EntityHandle stale = AddEntity(false);
    scene.clear(); // as loading a scene does
    AddEntity(true); // takes the old index with a new version
    for (const EntityHandle entity : {kNullEntity, stale}) {
        previewed = entity;
        // The red survives only if the pass leaves the framebuffer alone, without even clearing
        // it.
        FillFramebuffer(1.0f, 0.0f, 0.0f);
        EXPECT_EQ(RunPass(), 0u);
        EXPECT_TRUE(Near(At(ReadAll(), 400, 300), {255, 0, 0}));
    }
}

TEST_F(AnimationPreviewTest, EntityWithoutMeshGivesTheClearColourAndTheTexture)
{
    previewed = AddEntity(false);
    FillFramebuffer(1.0f, 0.0f, 0.0f);
    EXPECT_EQ(RunPass(), framebuffer->ColorTexture());
    EXPECT_EQ(BoundFramebuffer(), 0u);
    const std::vector<std::uint8_t> pixels = ReadAll();
    // Two opposite corners and the middle show that the clear reached the full image.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{400, 300}, std::pair{799, 599}})
        EXPECT_TRUE(Near(At(pixels, x, y), kClearColour)) << x << ", " << y;
}

struct PreviewedModel {
    const char* name;
    LmfTest::RowFile file;
    std::size_t animations;
    int drawnPercent; // of the image at least: the models differ in build
};

class PreviewedModelTest : public AnimationPreviewTest, public ::testing::WithParamInterface<PreviewedModel> {};

TEST_P(PreviewedModelTest, IsDrawnAtTheOriginInTheCentre)
{
    LMF_REQUIRE_ROW_FILE(path, GetParam().file);
    const EntityHandle entity = AddEntity(true, path.string());
    scene.get<TransformComponent>(entity).position = {40.0f, -7.0f, 25.0f}; // ignored by the preview
    previewed = entity;

    EXPECT_EQ(RunPass(), framebuffer->ColorTexture());
    EXPECT_EQ(BoundFramebuffer(), 0u);
    // The model stands at the origin, across the middle of the image, with clear colour
    // beside its feet.
    const std::vector<std::uint8_t> pixels = ReadAll();
    // Row 0 is the bottom one, so y = 5 lies near the lower edge, in the left and right corners.
    EXPECT_TRUE(Near(At(pixels, 5, 5), kClearColour));
    EXPECT_TRUE(Near(At(pixels, 795, 5), kClearColour));
    // A pixel counts as drawn when some channel is more than 6 away from the clear colour. The sum
    // of their x gives the mean column, which shows whether the model is centred.
    long drawn = 0;
    double sumX = 0.0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (!Near(At(pixels, x, y), kClearColour, 6)) {
                ++drawn;
                sumX += x;
            }
    // Of 480000 pixels, 5 percent asks for more than 24000 drawn ones and 10 percent for more than
    // 48000.
    EXPECT_GT(drawn, kWidth * kHeight * GetParam().drawnPercent / 100);
    // The divisor is at least 1, so an empty image gives a mean of 0 and fails here instead of
    // dividing by zero. The mean may lie between 380 and 420.
    EXPECT_NEAR(sumX / std::max(1L, drawn), kWidth / 2.0, 20.0);
    // The preview must ignore the position without overwriting it in the component.
    EXPECT_EQ(scene.get<TransformComponent>(entity).position, glm::vec3(40.0f, -7.0f, 25.0f));
}

TEST_P(PreviewedModelTest, PlayingEntityClockAdvancesWithEachPass)
{
    LMF_REQUIRE_ROW_FILE(path, GetParam().file);
    previewed = AddEntity(true, path.string());
    // This pass has a dt of 0, so the clock still stands at 0 when the timed passes begin.
    RunPass(); // loads the model and its animation names
    MeshComponent& mesh = scene.get<MeshComponent>(previewed);
    ASSERT_EQ(mesh.animationNames.size(), GetParam().animations);
    mesh.playing = true;
    mesh.speed = 2.0f;
    RunPass(0.25f);
    RunPass(0.25f);
    // Two passes of 0.25 seconds at speed 2 add 0.5 each.
    EXPECT_FLOAT_EQ(mesh.time, 1.0f);
    EXPECT_GT(mesh.durationFrames, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Files, PreviewedModelTest,
                         ::testing::Values(PreviewedModel{"DemoCharacter", {"assets/models/character.gltf"}, 3, 5},
                                           PreviewedModel{"Robot", {nullptr, "robot.glb"}, 14, 10}),
                         LmfTest::RowName());

} // namespace
