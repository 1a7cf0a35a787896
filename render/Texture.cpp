#include "render/Texture.h"

#include <epoxy/gl.h>
#include <stb/stb_image.h>

#include "base/ConsoleLog.h"

namespace Lmf {

Texture::Texture(const std::string& path) : texture(GlTexture::Generate())
{
    // The driver refuses an image past its size limit without a word. Judge the size from the
    // header alone: a file of a few kilobytes can claim an image of gigabytes.
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    stbi_uc* pixels = nullptr;
    if (stbi_info(path.c_str(), &width, &height, &channels) && width <= maxSize && height <= maxSize)
        pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);

    glBindTexture(GL_TEXTURE_2D, texture.Get());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (!pixels) {
        PrintError("Failed to load texture: " + path);
        return;
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glGenerateMipmap(GL_TEXTURE_2D);
    stbi_image_free(pixels);
}

void Texture::Bind() const
{
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture.Get());
}

} // namespace Lmf
