/*
 * Draws the scene texture in one undecorated ImGui window that fills the main viewport, with the
 * scripts' texts on top. ServePlayView works on whatever rectangle it is given, reading
 * state.playTexts and leaving the mouse's place in state.playMouse, which is empty when the mouse
 * is not over the view.
 */
#include "editor/PlayerView.h"

#include <cfloat>

#include <imgui/backends/imgui_impl_glfw.h>
#include <imgui/backends/imgui_impl_opengl3.h>

#include "editor/EditorState.h"

namespace Lmf {

namespace {

// Script texts centred on their places, each in its colour and height, clipped to the view.
void DrawPlayTexts(const std::vector<ScreenText>& texts, const ImVec2& origin, const ImVec2& size)
{
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    ImFont* font = ImGui::GetFont();
    drawList->PushClipRect(origin, ImVec2(origin.x + size.x, origin.y + size.y), true);
    for (const ScreenText& text : texts) {
        const char* begin = text.text.data();
        const char* end = begin + text.text.size();
        // Measured with the font and height used for drawing, so that half the extent centres the
        // text. In a view at x 100 and 800 wide, a text 60 wide at position 0.5 starts at 100 +
        // 400 - 30 = 470.
        const ImVec2 extent = font->CalcTextSizeA(text.size, FLT_MAX, 0.0f, begin, end);
        const ImVec2 place(origin.x + text.position.x * size.x - extent.x * 0.5f,
                           origin.y + text.position.y * size.y - extent.y * 0.5f);
        const ImU32 color = ImGui::GetColorU32(ImVec4(text.color.r, text.color.g, text.color.b, 1.0f));
        drawList->AddText(font, text.size, place, color, begin, end);
    }
    drawList->PopClipRect();
}

} // namespace

void ServePlayView(EditorState& state, const ImVec2& origin, const ImVec2& size)
{
    // Cleared first, so that neither the early return nor a mouse outside the view leaves the last
    // frame's place behind.
    state.playMouse.reset();
    // Also keeps the divisions by size below away from zero.
    if (size.x < 1.0f || size.y < 1.0f)
        return;
    DrawPlayTexts(state.playTexts, origin, size);
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    const glm::vec2 place((mouse.x - origin.x) / size.x, (mouse.y - origin.y) / size.y);
    // The hover test rules out a mouse that is inside the rectangle but over another window
    // covering it.
    if (ImGui::IsWindowHovered() && place.x >= 0.0f && place.x <= 1.0f && place.y >= 0.0f && place.y <= 1.0f)
        state.playMouse = place;
}

void DrawPlayerView(EditorState& state, std::uint32_t sceneTexture, glm::vec2& viewportSize)
{
    // Both backends start their frame before ImGui::NewFrame, which uses the display size and
    // input they supply.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    ImGui::NewFrame();
    const ImGuiViewport* screen = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(screen->Pos);
    ImGui::SetNextWindowSize(screen->Size);
    // Without these the image would be inset from the window's edges. The two pushes are matched
    // by PopStyleVar(2) after End.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::Begin("##play", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBringToFrontOnFocus);
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const ImVec2 size = ImGui::GetContentRegionAvail();
    viewportSize = {size.x, size.y};
    const auto texture = reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(sceneTexture));
    // The vertical texture coordinates are swapped because OpenGL's texture origin is at the
    // bottom and ImGui's is at the top.
    ImGui::Image(texture, size, ImVec2(0.0f, 1.0f), ImVec2(1.0f, 0.0f));
    ServePlayView(state, origin, size);
    ImGui::End();
    ImGui::PopStyleVar(2);
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

} // namespace Lmf
