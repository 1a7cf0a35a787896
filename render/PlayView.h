#pragma once
// The play view: what a game shows, the scene image with the texts its scripts drew over it, and
// where the mouse is over it, which scripts read through GetMouse. The application owns it and
// fills it from the play run each frame; the editor's "Scene 3D" panel shows it in play mode, and
// a game played without the editor shows it over the whole window.

#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "scene/ScreenText.h"

namespace Lmf {

class TextFont;
class TextTextures;

// The pixel height a text of size is drawn at in a view viewHeight pixels high.
float TextPixelHeight(float size, float viewHeight);

// The top left corner of a text whose line measures extent, placed by its position and
// alignment in a view at origin of viewSize (all in pixels).
glm::vec2 TextCorner(const ScreenText& text, glm::vec2 extent, glm::vec2 origin, glm::vec2 viewSize);

class PlayView {
public:
    PlayView();
    ~PlayView(); // with the GL context still current, once a text was drawn
    PlayView(const PlayView&) = delete;
    PlayView& operator=(const PlayView&) = delete;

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
    void DrawTexts(glm::vec2 origin, glm::vec2 size);

    std::vector<ScreenText> texts;
    std::unique_ptr<TextFont> font;         // read on the first text drawn
    std::unique_ptr<TextTextures> textures; // of the texts drawn in the last frame
    std::optional<glm::vec2> mouse;
};

} // namespace Lmf
