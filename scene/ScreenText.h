#pragma once
// Text a script asked to show over the play view for one frame.

#include <string>

#include <glm/glm.hpp>

namespace Lmf {

// Which point of the text's line its position gives: its left end, middle or right end.
enum class TextAlign { Left, Center, Right };

// Text heights are pixels of a view this high, scaled with the view's real height.
inline constexpr float kTextViewHeight = 900.0f;

struct ScreenText {
    std::string text;
    glm::vec2 position{0.5f};     // (0, 0) is the view's top left, (1, 1) its bottom right; the middle of its height
    float size = 32.0f;           // text height in pixels of a view kTextViewHeight high
    glm::vec3 color{1.0f};        // 0..1
    TextAlign align = TextAlign::Center;
};

} // namespace Lmf
