#pragma once
// An off-screen colour texture with a depth-stencil buffer, rebuilt when its size changes.

#include <cstdint>

namespace Lmf {

class Framebuffer {
public:
    std::uint32_t fbo = 0;
    std::uint32_t colorTexture = 0;
    std::uint32_t depthStencil = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    Framebuffer(std::int32_t width, std::int32_t height);
    ~Framebuffer();
    Framebuffer(const Framebuffer&) = delete;
    Framebuffer& operator=(const Framebuffer&) = delete;

    // Makes the three GL objects at this size and leaves the window framebuffer bound.
    void Create(std::int32_t width, std::int32_t height);
    // Deletes the three GL objects; the members keep their stale values until Create.
    void Release();
};

// Binds the framebuffer as the draw target. Its colour texture may still be bound for sampling
// (creation and the editor's image leave it there); drawing into a texture bound as a source
// gives stale frames on some drivers (llvmpipe), so texture unit 0 is cleared as well.
void BindForDrawing(const Framebuffer& framebuffer);

} // namespace Lmf
