/*
 * Create builds a complete render target from scratch, and a change of size goes through it again
 * because storage is never resized in place. BindForDrawing then directs draws into it but leaves
 * the viewport to the caller.
 */
#include "render/Framebuffer.h"

#include <epoxy/gl.h>

#include "base/ConsoleLog.h"

namespace Lmf {

Framebuffer::Framebuffer(std::int32_t width, std::int32_t height) { Create(width, height); }

void Framebuffer::Create(std::int32_t newWidth, std::int32_t newHeight)
{
    // Must come before the sizes are stored, since Release sets both to zero.
    Release();
    width = newWidth;
    height = newHeight;

    fbo = GlFramebuffer::Generate();
    glBindFramebuffer(GL_FRAMEBUFFER, fbo.Get());

    colorTexture = GlTexture::Generate();
    glBindTexture(GL_TEXTURE_2D, colorTexture.Get());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps; with only level 0 allocated, sampling the
    // texture would fail without this.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture.Get(), 0);

    depthStencil = GlRenderbuffer::Generate();
    glBindRenderbuffer(GL_RENDERBUFFER, depthStencil.Get());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil.Get());

    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        PrintError("ERREUR::FRAMEBUFFER:: Framebuffer incomplet!");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Framebuffer::Release()
{
    fbo.Reset();
    colorTexture.Reset();
    depthStencil.Reset();
    width = 0;
    height = 0;
}

// After Release the name is 0, so this binds the window framebuffer instead.
void Framebuffer::BindForDrawing() const
{
    glBindFramebuffer(GL_FRAMEBUFFER, fbo.Get());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

} // namespace Lmf
