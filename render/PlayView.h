#pragma once
// The play view: what a game shows, the scene image with the texts its scripts drew over it, and
// where the mouse is over it, which scripts read through GetMouse. The application owns it and
// fills it from the play run each frame; the editor's "Scene 3D" panel shows it in play mode, and
// a game played without the editor shows it over the whole window.

#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "scene/ScreenText.h"

namespace Lmf {

class PlayView {
public:
    // What this frame's scripts drew, shown until the next frame's replace them.
    void Show(const std::vector<ScreenText>& drawn) { texts = drawn; }
    // Edit mode: nothing drawn over the scene image and no mouse for scripts.
    void Clear();

    // Over the scene image drawn in the current UI window at origin with size (screen pixels):
    // draws the texts and keeps where the mouse is over the image.
    void Draw(glm::vec2 origin, glm::vec2 size);

    // Where the mouse was over the view when it was last drawn, (0, 0) top left to (1, 1) bottom
    // right; none outside it or in edit mode.
    const std::optional<glm::vec2>& Mouse() const { return mouse; }

private:
    std::vector<ScreenText> texts;
    std::optional<glm::vec2> mouse;
};

} // namespace Lmf
