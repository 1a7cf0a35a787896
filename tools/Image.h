#pragma once
// An 8-bit RGB picture and its PNG output.

#include <cstdint>
#include <filesystem>
#include <vector>

#include <glm/glm.hpp>

namespace Lmf {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb; // rows from the top, three bytes a pixel

    Image(int width, int height);
    // Colour channels in [0, 1]; values outside are clamped.
    void Set(int x, int y, glm::vec3 color);
};

// An image whose every pixel takes the colour colorAt(x, y) gives.
template <typename ColorAt>
Image Paint(int width, int height, ColorAt colorAt)
{
    Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.Set(x, y, colorAt(x, y));
    return image;
}

// False if the file cannot be written.
bool WritePng(const std::filesystem::path& path, const Image& image);

} // namespace Lmf
