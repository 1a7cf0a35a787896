/*
 * Checks a framebuffer's life, from building through release and rebuilding to destruction, by
 * asking GL what exists instead of trusting the class's own getters alone. The helpers read back
 * the current binding, the colour texture's size and format, and the names of the attached
 * objects. Tests note those names while the framebuffer is alive and look them up again once it
 * has been released or destroyed. Several helpers change GL bindings, so a test that needs the
 * framebuffer bound binds it again after calling them.
 */
#include <epoxy/gl.h>

#include "render/RenderFixture.h"

namespace {

using LmfTest::StdoutCapture;

class FramebufferTest : public LmfTest::GLContextTest {};

// Starts at -1 because 0 is a real answer: the window's own framebuffer.
GLint BoundFramebuffer()
{
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    return bound;
}

// Returns width, height and internal format of mipmap level 0, in that order, and leaves the
// texture bound to GL_TEXTURE_2D.
std::array<GLint, 3> ColourTextureSizeAndFormat(GLuint texture)
{
    std::array<GLint, 3> result{};
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &result[0]);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &result[1]);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &result[2]);
    return result;
}

// The three names a framebuffer holds, read back from GL; leaves the window bound.
struct Names {
    GLuint fbo = 0, colour = 0, depth = 0;
};

Names NamesOf(const Lmf::Framebuffer& framebuffer)
{
    // Attachment queries act on the bound framebuffer, so it has to be bound first, and its own
    // name can then be read from the binding.
    framebuffer.BindForDrawing();
    Names names;
    names.fbo = static_cast<GLuint>(BoundFramebuffer());
    GLint attached = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
                                          &attached);
    names.colour = static_cast<GLuint>(attached);
    // The combined depth-stencil query is valid only when one object serves both attachments.
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &attached);
    names.depth = static_cast<GLuint>(attached);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return names;
}

TEST_F(FramebufferTest, BuildsCompleteAtItsSizeAndLeavesTheWindowBound)
{
    StdoutCapture capture;
    Lmf::Framebuffer framebuffer(1600, 900);
    EXPECT_EQ(capture.Finish(), "");
    EXPECT_EQ(framebuffer.Width(), 1600);
    EXPECT_EQ(framebuffer.Height(), 900);
    EXPECT_EQ(BoundFramebuffer(), 0);
    EXPECT_EQ(ColourTextureSizeAndFormat(framebuffer.ColorTexture()), (std::array<GLint, 3>{1600, 900, GL_RGB}));

    // Building left the window bound, and the status and attachment checks below would otherwise
    // ask about that.
    framebuffer.BindForDrawing();
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    GLint depthType = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &depthType);
    EXPECT_EQ(depthType, GL_RENDERBUFFER);
    GLint colour = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
                                          &colour);
    EXPECT_EQ(static_cast<GLuint>(colour), framebuffer.ColorTexture());
}

TEST_F(FramebufferTest, RebuildGivesNewObjectsAtTheNewSizeAndDeletesTheOld)
{
    Lmf::Framebuffer framebuffer(64, 32);
    const Names old = NamesOf(framebuffer);
    // Released while bound on purpose: GL falls back to binding 0 when the bound framebuffer is
    // deleted.
    framebuffer.BindForDrawing();
    framebuffer.Release();
    EXPECT_FALSE(glIsFramebuffer(old.fbo));
    EXPECT_FALSE(glIsTexture(old.colour));
    EXPECT_FALSE(glIsRenderbuffer(old.depth));
    EXPECT_EQ(framebuffer.ColorTexture(), 0u) << "a released framebuffer holds no names";
    EXPECT_EQ(framebuffer.Width(), 0);

    framebuffer.Create(48, 16);
    EXPECT_EQ(BoundFramebuffer(), 0);
    EXPECT_EQ(framebuffer.Width(), 48);
    EXPECT_EQ(framebuffer.Height(), 16);
    // The new names are not compared with the old ones, since GL may give out the same numbers
    // again.
    EXPECT_TRUE(glIsFramebuffer(NamesOf(framebuffer).fbo));
    EXPECT_EQ(ColourTextureSizeAndFormat(framebuffer.ColorTexture())[0], 48);
}

// GL hands freed names out again, so whatever a released framebuffer still held could belong to
// someone else by the time it is destroyed.
TEST_F(FramebufferTest, DestructionDeletesItsObjectsAndNothingAfterARelease)
{
    Names names;
    {
        Lmf::Framebuffer framebuffer(16, 16);
        // Copied out of the block, so the names can be checked after the destructor has run.
        names = NamesOf(framebuffer);
    }
    EXPECT_FALSE(glIsFramebuffer(names.fbo));
    EXPECT_FALSE(glIsTexture(names.colour));
    EXPECT_FALSE(glIsRenderbuffer(names.depth));

    GLuint other = 0;
    {
        Lmf::Framebuffer framebuffer(16, 16);
        framebuffer.Release();
        // Generated after the release but before the closing brace, so the destructor runs while
        // this texture exists and may carry a name the framebuffer once held.
        glGenTextures(1, &other);
        glBindTexture(GL_TEXTURE_2D, other); // a name only becomes a texture once bound
    }
    EXPECT_TRUE(glIsTexture(other));
    glDeleteTextures(1, &other);
}

} // namespace
