// The sky image on its far-plane sphere.
#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include "render/RenderFixture.h"

namespace {

using LmfTest::NearRgb;
using LmfTest::Rgb;

constexpr Rgb kRed{255, 0, 0}, kBlue{0, 0, 255}, kGreen{0, 255, 0}, kWhite{255, 255, 255};

// Gives its tests a 16 x 8 sky image with four flat colour areas, so the centre pixel alone tells
// which part of the sky the camera faces.
class SkyTest : public LmfTest::RenderFixture {
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        // The base SetUp may have returned early, and then `dir` was never created for the image
        // to go into.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Top rows red, bottom rows blue; between them the left half (u < 0.5, +X to -X through +Z)
        // green and the right half white.
        LmfTest::Image image = LmfTest::Image::Filled(16, 8, kWhite);
        for (int y = 2; y < 6; ++y)
            for (int x = 0; x < 8; ++x)
                image.Set(x, y, kGreen);
        for (int y : {0, 1})
            image.SetRow(y, kRed);
        for (int y : {6, 7})
            image.SetRow(y, kBlue);
        const std::filesystem::path png = dir->path() / "sky.png";
        LmfTest::WritePng(png, image);
        environment.skyTexture = png.string();
    }
};

TEST_F(SkyTest, TopRowIsOverheadAndUGrowsFromPlusXTowardsPlusZ)
{
    // Looking straight up or down needs an up vector along Z, since +Y would be parallel to the
    // view.
    RenderScene(LookAt({0, 0, 0}, {0, 1, 0}, {0, 0, -1}));
    EXPECT_TRUE(NearRgb(Centre(), kRed));
    RenderScene(LookAt({0, 0, 0}, {0, -1, 0}, {0, 0, 1}));
    EXPECT_TRUE(NearRgb(Centre(), kBlue));
    // +Z lies at u = 0.25, column 4 of 16 and so in the green half; -Z lies at u = 0.75, column
    // 12, in the white one.
    RenderScene(LookAt({0, 0, 0}, {0, 0, 1}));
    EXPECT_TRUE(NearRgb(Centre(), kGreen));
    RenderScene(LookAt({0, 0, 0}, {0, 0, -1}));
    EXPECT_TRUE(NearRgb(Centre(), kWhite));
}

TEST_F(SkyTest, TurningTheCameraTurnsTheSkyMovingItDoesNot)
{
    RenderScene(LookAt({0, 0, 0}, {0, 0, 1}));
    const std::vector<std::uint8_t> atOrigin = ReadAll();
    // Eye and target move together, so the direction stays exactly (0, 0, 1) and the images can be
    // compared byte for byte.
    RenderScene(LookAt({300, -50, 700}, {300, -50, 701}));
    EXPECT_EQ(ReadAll(), atOrigin);
    RenderScene(LookAt({0, 0, 0}, {-1, 0, -1}));
    EXPECT_NE(ReadAll(), atOrigin);
}

TEST_F(SkyTest, AnEntityNearTheFarPlaneHidesTheSky)
{
    const Lmf::EntityHandle floor = AddMesh(LmfTest::WriteFloorObj(*dir).string(), "None", {1.0f, 1.0f, 0.0f});
    Lmf::TransformComponent& transform = scene.get<Lmf::TransformComponent>(floor);
    // At 990 the floor is just inside the far plane of 1000. Scaled by 200 it reaches 200 units to
    // each side, enough to cover the centre of the view.
    transform.position = {0.0f, 990.0f, 0.0f};
    transform.scale = glm::vec3(200.0f);
    environment.ambientStrength = 1.0f;
    RenderScene(LookAt({0, 0, 0}, {0, 1, 0}, {0, 0, -1}));
    EXPECT_TRUE(NearRgb(Centre(), {255, 255, 0}));
}

TEST_F(SkyTest, NoSkyImageShowsTheSkyColourAndAMissingOneDrawsBlackOnce)
{
    environment.skyTexture = "None";
    RenderScene(LookAt({0, 0, 0}, {0, 1, 0}, {0, 0, -1}));
    EXPECT_TRUE(NearRgb(Centre(), LmfTest::ToRgb(environment.skyColor), 1));
    EXPECT_EQ(renderer->LoadedTextureCount(), 0u);

    environment.skyTexture = (dir->path() / "nowhere.hdr").string();
    LmfTest::StdoutCapture capture;
    // Two passes but one message: the failed load is remembered and not tried again.
    RenderScene(LookAt({0, 0, 0}, {0, 1, 0}, {0, 0, -1}));
    RenderScene(LookAt({0, 0, 0}, {0, 1, 0}, {0, 0, -1}));
    EXPECT_EQ(capture.Finish(), "Failed to load texture: " + environment.skyTexture + "\n");
    // The tolerance of 0 separates the black of a failed image from a merely dark sky colour.
    EXPECT_TRUE(NearRgb(Centre(), {0, 0, 0}, 0));

    GLint depthFunc = 0;
    // A sky at the far plane cannot pass GL_LESS against a depth buffer cleared to 1. If the
    // comparison is changed to draw it, it must be back to GL_LESS for the meshes of the next
    // pass.
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    EXPECT_EQ(depthFunc, GL_LESS);
}

} // namespace
