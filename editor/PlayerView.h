#pragma once
// The play view: the scene image as a game shows it, with what its scripts drew over it. In the
// editor it is "Scene 3D" in play mode; a game played without the editor fills the window.

#include <cstdint>

#include <glm/glm.hpp>
#include <imgui.h>

namespace Lmf {

struct EditorState;

// Over a play view drawn at origin with size: draws the texts the scripts drew this frame and
// keeps where the mouse is over it, (0, 0) top left to (1, 1) bottom right, for GetMouse.
void ServePlayView(EditorState& state, const ImVec2& origin, const ImVec2& size);

// One UI frame showing the scene texture over the whole window as the play view; viewportSize
// becomes the window's size, which the scene framebuffer takes in the next frame.
void DrawPlayerView(EditorState& state, std::uint32_t sceneTexture, glm::vec2& viewportSize);

} // namespace Lmf
