#include "render/PlayView.h"

#include <cfloat>

#include <imgui.h>

namespace Lmf {

namespace {

// Script texts centred on their places, each in its colour and height, clipped to the view.
void DrawTexts(const std::vector<ScreenText>& texts, const ImVec2& origin, const ImVec2& size)
{
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    ImFont* font = ImGui::GetFont();
    drawList->PushClipRect(origin, ImVec2(origin.x + size.x, origin.y + size.y), true);
    for (const ScreenText& text : texts) {
        const char* begin = text.text.data();
        const char* end = begin + text.text.size();
        const ImVec2 extent = font->CalcTextSizeA(text.size, FLT_MAX, 0.0f, begin, end);
        const ImVec2 place(origin.x + text.position.x * size.x - extent.x * 0.5f,
                           origin.y + text.position.y * size.y - extent.y * 0.5f);
        const ImU32 color = ImGui::GetColorU32(ImVec4(text.color.r, text.color.g, text.color.b, 1.0f));
        drawList->AddText(font, text.size, place, color, begin, end);
    }
    drawList->PopClipRect();
}

} // namespace

void PlayView::Clear()
{
    texts.clear();
    mouse.reset();
}

void PlayView::Draw(glm::vec2 origin, glm::vec2 size)
{
    mouse.reset();
    if (size.x < 1.0f || size.y < 1.0f)
        return;
    DrawTexts(texts, ImVec2(origin.x, origin.y), ImVec2(size.x, size.y));
    const ImVec2 pointer = ImGui::GetIO().MousePos;
    const glm::vec2 place((pointer.x - origin.x) / size.x, (pointer.y - origin.y) / size.y);
    if (ImGui::IsWindowHovered() && place.x >= 0.0f && place.x <= 1.0f && place.y >= 0.0f && place.y <= 1.0f)
        mouse = place;
}

} // namespace Lmf
