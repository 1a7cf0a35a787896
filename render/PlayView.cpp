/*
 * Lays the scripts' texts over the view through ImGui's draw list and records the pointer as a
 * fraction of the view. Draw has to run inside the UI window that shows the scene image and after
 * that image was added, since later entries of the draw list cover earlier ones. Text height
 * follows the view's height, so texts keep their proportion when the view is resized.
 */
#include "render/PlayView.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include <imgui.h>

#include "render/TextFont.h"
#include "render/TextTextures.h"

namespace Lmf {

namespace {

ImVec2 ToIm(glm::vec2 v) { return {v.x, v.y}; }

} // namespace

// A size equals its pixel height when the view is kTextViewHeight high; a view twice as high
// doubles it.
float TextPixelHeight(float size, float viewHeight) { return size * viewHeight / kTextViewHeight; }

glm::vec2 TextCorner(const ScreenText& text, glm::vec2 extent, glm::vec2 origin, glm::vec2 viewSize)
{
    // The share of the width lying left of the place: a centred 100 x 20 text placed at (400, 300)
    // gets its corner at (350, 290).
    const float share = text.align == TextAlign::Left ? 0.0f : text.align == TextAlign::Right ? 1.0f : 0.5f;
    const glm::vec2 place = origin + text.position * viewSize;
    return {place.x - extent.x * share, place.y - extent.y * 0.5f};
}

// Defined here because the unique_ptr members need TextFont and TextTextures complete, and the
// header only declares them.
PlayView::PlayView() = default;
PlayView::~PlayView() = default;

// Each text in its colour, rasterised at its height in this view, clipped to the view.
void PlayView::DrawTexts(glm::vec2 origin, glm::vec2 size)
{
    if (texts.empty())
        return;
    if (!font) {
        font = std::make_unique<TextFont>();
        textures = std::make_unique<TextTextures>(*font);
    }
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    drawList->PushClipRect(ToIm(origin), ToIm(origin + size), true);
    for (const ScreenText& text : texts) {
        const float height = TextPixelHeight(text.size, size.y);
        const ImU32 color = ImGui::GetColorU32(ImVec4(text.color.r, text.color.g, text.color.b, 1.0f));
        if (font->Loaded()) {
            // Rasterising stops at the cap and the image is stretched for the rest: were the cap
            // 200, a height of 300 would be drawn from 200 pixels scaled by 1.5.
            const int pixels = static_cast<int>(std::lround(std::min(height, static_cast<float>(kMaxTextPixelHeight))));
            const TextTextures::Image& image = textures->Get(text.text, pixels);
            if (image.texture == 0)
                continue;
            const glm::vec2 extent = image.size * (height / static_cast<float>(std::max(pixels, 1)));
            const glm::vec2 corner = TextCorner(text, extent, origin, size);
            drawList->AddImage(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(image.texture)), ToIm(corner),
                               ToIm(corner + extent), ImVec2(0, 0), ImVec2(1, 1), color);
            continue;
        }
        // Without the font file: the UI's own font, scaled.
        ImFont* builtIn = ImGui::GetFont();
        const char* begin = text.text.data();
        const char* end = begin + text.text.size();
        const ImVec2 extent = builtIn->CalcTextSizeA(height, FLT_MAX, 0.0f, begin, end);
        drawList->AddText(builtIn, height, ToIm(TextCorner(text, {extent.x, extent.y}, origin, size)), color, begin, end);
    }
    drawList->PopClipRect();
    textures->EndFrame();
}

void PlayView::Clear()
{
    texts.clear();
    mouse.reset();
}

void PlayView::Draw(glm::vec2 origin, glm::vec2 size)
{
    mouse.reset();
    // Keeps the division below away from zero; the mouse is already reset, so a collapsed view
    // reports none.
    if (size.x < 1.0f || size.y < 1.0f)
        return;
    DrawTexts(origin, size);
    const ImVec2 pointer = ImGui::GetIO().MousePos;
    const glm::vec2 place((pointer.x - origin.x) / size.x, (pointer.y - origin.y) / size.y);
    if (ImGui::IsWindowHovered() && place.x >= 0.0f && place.x <= 1.0f && place.y >= 0.0f && place.y <= 1.0f)
        mouse = place;
}

} // namespace Lmf
