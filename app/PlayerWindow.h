#pragma once
// A game played without the editor: each frame one UI frame that fills the window with the play
// view, and nothing else.

#include <cstdint>

#include <glm/glm.hpp>

#include "render/PlayView.h"

namespace Lmf {

// Shows the scene texture over the whole window with the play view over it; viewportSize becomes
// the window's size, which the scene framebuffer takes in the next frame.
void DrawPlayerWindow(PlayView& playView, std::uint32_t sceneTexture, glm::vec2& viewportSize);

} // namespace Lmf
