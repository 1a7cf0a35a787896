// Image files that cannot become a texture: each says so in one line and yields a texture
// without an image, and the draw that uses it goes on.
#include <epoxy/gl.h>

#include "render/RenderFixture.h"

namespace {

class BrokenTextureTest : public LmfTest::RenderFixture {};

TEST_F(BrokenTextureTest, UnusableImageSaysItWasNotLoaded)
{
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    ASSERT_GT(maxSize, 0);

    std::string validPng;
    {
        const auto small = dir->path() / "small.png";
        LmfTest::WritePng(small, LmfTest::Image::Filled(8, 8, {255, 0, 0}));
        validPng = LmfTest::ReadFile(small);
    }
    const auto tooWide = dir->path() / "too-wide.png";
    LmfTest::WritePng(tooWide, LmfTest::Image::Filled(maxSize + 1, 1, {0, 255, 0}));

    const std::filesystem::path files[] = {
        dir->Write("empty.png", ""),
        // The signature and header survive; the compressed body is noise.
        dir->Write("corrupt.png", validPng.substr(0, 33) + std::string(validPng.size() - 33, '\x5A')),
        tooWide,
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        LmfTest::StdoutCapture capture;
        const Lmf::Texture texture(file.string());
        EXPECT_EQ(capture.Finish(), "Failed to load texture: " + file.string() + "\n");
        texture.Bind();
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_NE(bound, 0) << "a texture is made even without an image";
        GLint uploadedWidth = -1;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &uploadedWidth);
        EXPECT_EQ(uploadedWidth, 0);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST_F(BrokenTextureTest, EntityWithABrokenTextureIsStillDrawn)
{
    LmfTest::WriteFloorObj(*dir);
    const auto texture = dir->Write("corrupt.png", "\x89PNG\r\n\x1a\nnot an image at all");
    const Lmf::EntityHandle floor = AddMesh((dir->path() / "floor.obj").string(), texture.string());
    LmfTest::StdoutCapture capture;
    RenderScene(TopDown());
    RenderScene(TopDown());
    EXPECT_EQ(capture.Finish(), "Failed to load texture: " + texture.string() + "\n");
    EXPECT_TRUE(scene.valid(floor));
    EXPECT_TRUE(LmfTest::NearRgb(Centre(), {0, 0, 0})); // sampled as black
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
