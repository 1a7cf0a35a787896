#pragma once
// The whole window for a game played without the editor: the scene framebuffer's image and
// nothing else.

#include <cstdint>

#include <glm/glm.hpp>

namespace Lmf {

// One UI frame showing the scene texture over the whole window; viewportSize becomes the
// window's size, which the scene framebuffer takes in the next frame.
void DrawPlayerView(std::uint32_t sceneTexture, glm::vec2& viewportSize);

} // namespace Lmf
