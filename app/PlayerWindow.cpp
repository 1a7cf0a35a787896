/*
 * Runs one complete Dear ImGui frame, from the backends' new-frame calls to drawing, and leaves
 * the buffer swap to the caller.
 */
#include "app/PlayerWindow.h"

#include <imgui.h>
#include <imgui/backends/imgui_impl_glfw.h>
#include <imgui/backends/imgui_impl_opengl3.h>

namespace Lmf {

void DrawPlayerWindow(PlayView& playView, std::uint32_t sceneTexture, glm::vec2& viewportSize)
{
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    ImGui::NewFrame();
    const ImGuiViewport* screen = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(screen->Pos);
    ImGui::SetNextWindowSize(screen->Size);
    // Without padding and border the content region is the whole window, so the size measured
    // below has no margin.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::Begin("##play", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBringToFrontOnFocus);
    // Read before the image is added, which moves the cursor; the play view is drawn from the
    // image's top left corner.
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const ImVec2 size = ImGui::GetContentRegionAvail();
    viewportSize = {size.x, size.y};
    const auto texture = reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(sceneTexture));
    // OpenGL's first texture row is the bottom one, so v runs from 1 to 0 to show the scene
    // upright.
    ImGui::Image(texture, size, ImVec2(0.0f, 1.0f), ImVec2(1.0f, 0.0f));
    playView.Draw({origin.x, origin.y}, {size.x, size.y});
    ImGui::End();
    ImGui::PopStyleVar(2);
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

} // namespace Lmf
