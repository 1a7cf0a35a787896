/*
 * Stores pixels as packed RGB bytes and hands them to stb for PNG output.
 */
#include "tools/Image.h"

#include <stb/stb_image_write.h>

namespace Lmf {

Image::Image(int w, int h) : width(w), height(h), rgb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3, 0) {}

// x and y must lie inside the image; they are not checked.
void Image::Set(int x, int y, glm::vec3 color)
{
    // Adding 0.5 makes the later truncation round: 0.5 becomes 128, and 1.0 becomes 255.5 and then
    // 255.
    const glm::vec3 bytes = glm::clamp(color, 0.0f, 1.0f) * 255.0f + 0.5f;
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    rgb[at] = static_cast<std::uint8_t>(bytes.r);
    rgb[at + 1] = static_cast<std::uint8_t>(bytes.g);
    rgb[at + 2] = static_cast<std::uint8_t>(bytes.b);
}

bool WritePng(const std::filesystem::path& path, const Image& image)
{
    return stbi_write_png(path.string().c_str(), image.width, image.height, 3, image.rgb.data(), image.width * 3) != 0;
}

} // namespace Lmf
