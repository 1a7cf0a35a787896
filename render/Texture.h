#pragma once
// An image file decoded to RGBA8 and uploaded as a GL 2D texture.

#include <cstdint>
#include <string>

namespace Lmf {

struct Texture {
    std::uint32_t id = 0;
    std::string path;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t channels = 0; // as stored in the file

    // Always yields a GL name; a file that does not decode is reported on standard output
    // and leaves the texture without an image (sampled as black).
    explicit Texture(const std::string& path);
};

} // namespace Lmf
