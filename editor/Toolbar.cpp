// The toolbar with PLAY/STOP and the main menu bar.
#include <imgui.h>

#include "editor/PanelLayout.h"
#include "editor/Panels.h"

namespace Lmf {

void DrawToolbar(Scene& scene, SceneState& sceneState)
{
    SetNextPanelPlacement(Panel::Toolbar);
    ImGui::Begin("##toolbar", nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoScrollbar |
                     ImGuiWindowFlags_NoCollapse);
    const ImVec2 buttonSize(100.0f, kToolbarButtonHeight);
    if (sceneState == SceneState::Edit) {
        if (ImGui::Button("PLAY", buttonSize)) {
            if (scene.size<CameraComponent>() > 0)
                sceneState = SceneState::Play;
            else
                ImGui::OpenPopup("NoCam");
        }
    } else if (ImGui::Button("STOP", buttonSize)) {
        sceneState = SceneState::Edit;
    }
    if (ImGui::BeginPopup("NoCam")) {
        ImGui::TextUnformatted("Ajoutez une Camera au jeu pour lancer !");
        ImGui::EndPopup();
    }
    ImGui::End();
}

MenuCommand DrawMainMenu()
{
    MenuCommand command = MenuCommand::None;
    if (ImGui::BeginMainMenuBar()) {
        if (ImGui::BeginMenu("File")) {
            // The shortcuts are served by the application from the held keys, not by the menu.
            if (ImGui::MenuItem("Save", "Ctrl+S"))
                command = MenuCommand::Save;
            if (ImGui::MenuItem("Load", "Ctrl+L"))
                command = MenuCommand::Load;
            if (ImGui::MenuItem("Exit"))
                command = MenuCommand::Exit;
            ImGui::EndMenu();
        }
        ImGui::EndMainMenuBar();
    }
    return command;
}

} // namespace Lmf
