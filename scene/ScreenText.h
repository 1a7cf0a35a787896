#pragma once
// Text a script asked to show over the play view for one frame.

#include <string>

#include <glm/glm.hpp>

namespace Lmf {

struct ScreenText {
    std::string text;
    glm::vec2 position{0.5f};     // of its centre; (0, 0) is the view's top left, (1, 1) its bottom right
    float size = 32.0f;           // text height in pixels
    glm::vec3 color{1.0f};        // 0..1
};

} // namespace Lmf
