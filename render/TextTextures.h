#pragma once
// The textures of the script texts being shown: each text at each pixel height rasterised once,
// kept while it is drawn frame after frame and deleted once a frame goes by without it.

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include <glm/glm.hpp>

namespace Lmf {

class TextFont;

class TextTextures {
public:
    struct Image {
        std::uint32_t texture = 0; // white, the coverage in alpha; 0 for a text that shows nothing
        glm::vec2 size{0.0f};      // pixels
        bool used = true;          // since the last EndFrame
    };

    // Needs a GL context from the first Get to the destructor; font must outlive this.
    explicit TextTextures(const TextFont& font)
        : font(font)
    {
    }
    ~TextTextures();
    TextTextures(const TextTextures&) = delete;
    TextTextures& operator=(const TextTextures&) = delete;

    const Image& Get(const std::string& text, int pixelHeight);
    // Deletes the textures no Get asked for since the last call.
    void EndFrame();

private:
    const TextFont& font;
    std::map<std::pair<std::string, int>, Image> images;
};

} // namespace Lmf
