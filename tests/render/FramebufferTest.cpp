#include <epoxy/gl.h>

#include "render/RenderFixture.h"

namespace {

using LmfTest::StdoutCapture;

class FramebufferTest : public LmfTest::GLContextTest {};

GLint BoundFramebuffer()
{
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    return bound;
}

std::array<GLint, 3> ColourTextureSizeAndFormat(GLuint texture)
{
    std::array<GLint, 3> result{};
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &result[0]);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &result[1]);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &result[2]);
    return result;
}

TEST_F(FramebufferTest, BuildsCompleteAtItsSizeAndLeavesTheWindowBound)
{
    StdoutCapture capture;
    Lmf::Framebuffer framebuffer(1600, 900);
    EXPECT_EQ(capture.Finish(), "");
    EXPECT_EQ(framebuffer.width, 1600);
    EXPECT_EQ(framebuffer.height, 900);
    EXPECT_EQ(BoundFramebuffer(), 0);
    EXPECT_EQ(ColourTextureSizeAndFormat(framebuffer.colorTexture), (std::array<GLint, 3>{1600, 900, GL_RGB}));

    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.fbo);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    GLint depthType = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &depthType);
    EXPECT_EQ(depthType, GL_RENDERBUFFER);
}

TEST_F(FramebufferTest, RebuildGivesNewObjectsAtTheNewSizeAndDeletesTheOld)
{
    Lmf::Framebuffer framebuffer(64, 32);
    const GLuint oldFbo = framebuffer.fbo, oldTexture = framebuffer.colorTexture, oldDepth = framebuffer.depthStencil;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.fbo);
    framebuffer.Release();
    EXPECT_FALSE(glIsFramebuffer(oldFbo));
    EXPECT_FALSE(glIsTexture(oldTexture));
    EXPECT_FALSE(glIsRenderbuffer(oldDepth));

    framebuffer.Create(48, 16);
    EXPECT_EQ(BoundFramebuffer(), 0);
    EXPECT_EQ(framebuffer.width, 48);
    EXPECT_EQ(framebuffer.height, 16);
    EXPECT_TRUE(glIsFramebuffer(framebuffer.fbo));
    EXPECT_EQ(ColourTextureSizeAndFormat(framebuffer.colorTexture)[0], 48);
}

TEST_F(FramebufferTest, DestructionDeletesItsObjects)
{
    GLuint fbo = 0, texture = 0;
    {
        Lmf::Framebuffer framebuffer(16, 16);
        fbo = framebuffer.fbo;
        texture = framebuffer.colorTexture;
    }
    EXPECT_FALSE(glIsFramebuffer(fbo));
    EXPECT_FALSE(glIsTexture(texture));
}

} // namespace
