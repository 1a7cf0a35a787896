/*
 * Caches one GL texture for each pair of text and pixel height. Get rasterises and uploads on the
 * first request and marks the entry used; EndFrame clears the marks and deletes the entries that
 * had none, so it belongs after the frame's last Get.
 */
#include "render/TextTextures.h"

#include <epoxy/gl.h>

#include "render/TextFont.h"

namespace Lmf {

namespace {

GLuint Upload(const TextBitmap& bitmap)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    // At the default of 4, a row 23 bytes wide would be read as 24, skewing the picture and
    // running past the end of coverage.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1); // rows of single bytes
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, bitmap.width, bitmap.height, 0, GL_RED, GL_UNSIGNED_BYTE,
                 bitmap.coverage.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    // The UI's shader multiplies its colour by the texture: white, with the coverage as alpha.
    const GLint swizzle[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    // The default minifying filter wants mipmaps; with level 0 alone the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

} // namespace

TextTextures::~TextTextures()
{
    // With the marks cleared, EndFrame deletes every texture.
    for (auto& [key, image] : images)
        image.used = false;
    EndFrame();
}

const TextTextures::Image& TextTextures::Get(const std::string& text, int pixelHeight)
{
    const auto key = std::make_pair(text, pixelHeight);
    if (const auto found = images.find(key); found != images.end()) {
        found->second.used = true;
        return found->second;
    }
    const TextBitmap bitmap = font.Rasterize(text, pixelHeight);
    Image image;
    if (bitmap.width > 0 && bitmap.height > 0) {
        image.texture = Upload(bitmap);
        image.size = {static_cast<float>(bitmap.width), static_cast<float>(bitmap.height)};
    }
    // An empty bitmap is kept too, with texture 0, so it is not rasterised again while asked for.
    // The reference holds until EndFrame erases the entry.
    return images.emplace(key, image).first->second;
}

void TextTextures::EndFrame()
{
    for (auto it = images.begin(); it != images.end();) {
        if (it->second.used) {
            it->second.used = false;
            ++it;
            continue;
        }
        if (it->second.texture != 0)
            glDeleteTextures(1, &it->second.texture);
        it = images.erase(it);
    }
}

} // namespace Lmf
