#pragma once
// An image file decoded to RGBA8 and uploaded as a GL 2D texture.

#include <cstdint>
#include <string>

#include "model/GlHandle.h"

namespace Lmf {

class Texture {
public:
    // Always makes a GL texture; a file that does not decode is reported on standard output
    // and leaves the texture without an image (sampled as black).
    explicit Texture(const std::string& path);

    // Binds it to texture unit 0, where the main and the sky program sample.
    void Bind() const;

    std::int32_t Width() const { return width; }
    std::int32_t Height() const { return height; }
    std::int32_t Channels() const { return channels; } // as stored in the file

private:
    GlTexture texture;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t channels = 0;
};

} // namespace Lmf
