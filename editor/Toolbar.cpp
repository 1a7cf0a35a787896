// The toolbar with PLAY/STOP and the main menu bar.
#include <string>
#include <string_view>

#include <imgui.h>

#include "editor/Panels.h"

namespace Lmf {

namespace {

// "Undo Delete "Crate"", keeping one item identifier whatever step it names.
std::string StepItemLabel(const char* verb, std::string_view step)
{
    std::string label = verb;
    if (!step.empty())
        label.append(" ").append(step);
    // ImGui hashes an item's identifier from "###" on and does not show that part: "Undo Edit
    // Ambient###Undo" reads "Undo Edit Ambient" but is the same item as "Undo###Undo".
    return label.append("###").append(verb);
}

} // namespace

// Returns true in the frame where PLAY or STOP takes effect. The scene state is not changed here;
// that is left to the caller.
bool DrawToolbar(Scene& scene, SceneState sceneState, const std::string& sceneLabel)
{
    bool pressed = false;
    SetNextToolbarPlacement();
    ImGui::Begin("##toolbar", nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoScrollbar |
                     ImGuiWindowFlags_NoCollapse);
    const ImVec2 buttonSize(100.0f, kToolbarButtonHeight);
    if (sceneState == SceneState::Edit) {
        if (ImGui::Button("PLAY", buttonSize)) {
            // Without a camera the press is not reported, and the popup below says why.
            if (scene.size<CameraComponent>() > 0)
                pressed = true;
            else
                ImGui::OpenPopup("NoCam");
        }
    } else {
        pressed = ImGui::Button("STOP", buttonSize);
    }
    ImGui::SameLine();
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(sceneLabel.c_str());
    // Begun in the same window as OpenPopup, since a popup's identifier depends on the window's
    // identifier stack. It is tried in every frame, whatever the scene state, and EndPopup may
    // follow only when BeginPopup returned true.
    if (ImGui::BeginPopup("NoCam")) {
        ImGui::TextUnformatted("Ajoutez une Camera au jeu pour lancer !");
        ImGui::EndPopup();
    }
    ImGui::End();
    return pressed;
}

// Save, Load and Exit are returned for the caller to carry out, while Undo and Redo are applied at
// once to the scene and environment. With nothing picked the result is None.
MenuCommand DrawMainMenu(EditorState& state, Scene& scene, EnvironmentSettings& environment, bool editing)
{
    MenuCommand command = MenuCommand::None;
    if (ImGui::BeginMainMenuBar()) {
        if (ImGui::BeginMenu("File")) {
            DrawSceneFileItems(state, editing);
            ImGui::Separator();
            // The shortcuts are served by the application from the held keys, not by the menu.
            if (ImGui::MenuItem("Save", "Ctrl+S"))
                command = MenuCommand::Save;
            if (ImGui::MenuItem("Load", "Ctrl+L"))
                command = MenuCommand::Load;
            if (ImGui::MenuItem("Exit"))
                command = MenuCommand::Exit;
            ImGui::EndMenu();
        }
        if (ImGui::BeginMenu("Edit")) {
            // A disabled item cannot be clicked, so Undo runs only when CanUndo holds; Redo below
            // is guarded the same way.
            if (ImGui::MenuItem(StepItemLabel("Undo", state.history.UndoName()).c_str(), "Ctrl+Z", false,
                                state.history.CanUndo()))
                state.Undo(scene, environment);
            if (ImGui::MenuItem(StepItemLabel("Redo", state.history.RedoName()).c_str(), "Ctrl+Y", false,
                                state.history.CanRedo()))
                state.Redo(scene, environment);
            ImGui::EndMenu();
        }
        // Called before EndMainMenuBar, so that its menu joins the same bar.
        DrawWindowMenu(state.dock, state.showAnimationEditor);
        ImGui::EndMainMenuBar();
    }
    return command;
}

} // namespace Lmf
