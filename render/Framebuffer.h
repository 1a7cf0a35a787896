#pragma once
// An off-screen colour texture with a depth-stencil buffer, rebuilt when its size changes.

#include <cstdint>

#include "model/GlHandle.h"

namespace Lmf {

class Framebuffer {
public:
    Framebuffer(std::int32_t width, std::int32_t height);

    // Makes the three GL objects at this size, giving back any it held, and leaves the window
    // framebuffer bound.
    void Create(std::int32_t width, std::int32_t height);
    // Gives the three GL objects back: a released framebuffer holds no names and has no size.
    void Release();

    // Binds the framebuffer as the draw target. Its colour texture may still be bound for
    // sampling (creation and the editor's image leave it there); drawing into a texture bound as
    // a source gives stale frames on some drivers (llvmpipe), so texture unit 0 is cleared too.
    void BindForDrawing() const;

    std::int32_t Width() const { return width; }
    std::int32_t Height() const { return height; }
    // The colour texture's name, lent for showing the image in the editor; 0 once released.
    std::uint32_t ColorTexture() const { return colorTexture.Get(); }

private:
    GlFramebuffer fbo;
    GlTexture colorTexture;
    GlRenderbuffer depthStencil;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

} // namespace Lmf
