#include "render/Texture.h"

#include <iostream>

#include <epoxy/gl.h>
#include <stb/stb_image.h>

namespace Lmf {

Texture::Texture(const std::string& path) : texture(GlTexture::Generate())
{
    stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);

    glBindTexture(GL_TEXTURE_2D, texture.Get());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    // The driver refuses an image past its size limit without a word; say so like any other failure.
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (pixels && (width > maxSize || height > maxSize)) {
        stbi_image_free(pixels);
        pixels = nullptr;
    }
    if (!pixels) {
        std::cout << "Failed to load texture: " << path << std::endl;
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
