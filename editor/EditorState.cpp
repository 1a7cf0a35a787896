/*
 * Runs one editor UI frame and moves the editor's focus and scene through the undo history. DrawUI
 * wraps the ImGui frame around DrawPanels, which handles shortcuts first, then draws the main
 * window's panels and last those in windows of their own. Requests from the toolbar and menu are
 * returned to the caller. Undo and redo share the focus members with the panels.
 */
#include "editor/EditorState.h"

#include <utility>

#include <imgui.h>
#include <imgui/backends/imgui_impl_glfw.h>
#include <imgui/backends/imgui_impl_opengl3.h>

#include "editor/EditCommands.h"
#include "editor/Panels.h"

namespace Lmf {

void SaveEditorLayout()
{
    // Does nothing without an ImGui context, or when the ini file name is null, which is how ImGui
    // turns off saving to disk.
    if (ImGui::GetCurrentContext() && ImGui::GetIO().IniFilename)
        ImGui::SaveIniSettingsToDisk(ImGui::GetIO().IniFilename);
}

void EditorState::SetFocus(const EditorFocus& focus)
{
    selectedEntity = focus.selectedEntity;
    animationEntity = focus.animationEntity;
    showAnimationEditor = focus.showAnimationEditor;
}

void EditorState::Record(EditStep step) { history.Push(std::move(step)); }

void EditorState::Undo(Scene& scene, EnvironmentSettings& environment)
{
    if (!history.CanUndo())
        return;
    // The history works with this local focus, and SetFocus then copies the result into the
    // members, so the selection and animation editor follow the step.
    EditorFocus focus = Focus();
    history.Undo({scene, environment, focus, openScene.path});
    SetFocus(focus);
}

void EditorState::Redo(Scene& scene, EnvironmentSettings& environment)
{
    if (!history.CanRedo())
        return;
    EditorFocus focus = Focus();
    history.Redo({scene, environment, focus, openScene.path});
    SetFocus(focus);
}

UiRequests EditorState::DrawUI(Scene& scene, const CameraMatrices& editorCamera, EnvironmentSettings& environment,
                               std::uint32_t sceneTexture, std::uint32_t previewTexture, glm::vec2* viewportSize,
                               PlayView& playView, SceneState sceneState)
{
    if (!dock.ready) { // imgui.ini is read in the first frame
        InstallDockSettings(dock);
        InstallGizmoSettings(gizmoOptions);
    }
    tornOff.Prepare(dock);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    // Has to sit between the GLFW back end's new frame, which feeds in the mouse, and
    // ImGui::NewFrame, which works out hovering from it.
    tornOff.YieldMouseOverTornOff();
    ImGui::NewFrame();
    const UiRequests requests =
        DrawPanels(scene, editorCamera, environment, sceneTexture, previewTexture, viewportSize, playView, sceneState);
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    return requests;
}

UiRequests EditorState::DrawPanels(Scene& scene, const CameraMatrices& editorCamera,
                                   EnvironmentSettings& environment, std::uint32_t sceneTexture,
                                   std::uint32_t previewTexture, glm::vec2* viewportSize, PlayView& playView,
                                   SceneState sceneState)
{
    const PanelFrame frame{scene,          editorCamera, environment, sceneTexture,
                           previewTexture, viewportSize, playView,   sceneState};
    BeginWidgetEdits(*this, scene, environment);
    // Served before any panel is drawn, so the panels and the toolbar's unsaved label show the
    // scene after an undo or redo in this same frame.
    ServeEditKeys(*this, scene, environment);
    BeginDockSpace(dock, showAnimationEditor);

    UiRequests requests;
    requests.switchPlayMode = DrawToolbar(scene, sceneState, openScene.Label(history.Unsaved()));
    requests.menu = DrawMainMenu(*this, scene, environment, sceneState == SceneState::Edit);
    DrawSceneFileDialogs(*this, scene);
    // A torn-off panel is skipped here because tornOff.Draw below draws it; otherwise it would
    // appear twice.
    const auto drawInMainWindow = [&](const PanelRow& row) {
        if (!FindTornOff(dock.layout, row.panel))
            row.draw(*this, frame);
    };
    // "Scene 3D" last, as it always was drawn: the window made last has the focus at start.
    for (const PanelRow& row : PanelRows())
        if (row.panel != Panel::Scene)
            drawInMainWindow(row);
    drawInMainWindow(PanelInfo(Panel::Scene));
    EndDockSpace(dock);
    // Each window's keys reach its own UI context, so each serves the editor's shortcuts.
    tornOff.Draw(dock, [&](Panel panel) {
        ServeEditKeys(*this, scene, environment);
        PanelInfo(panel).draw(*this, frame);
    });
    // Comes after the torn-off windows are drawn, and is told of their active items because the
    // main window's UI context does not see them.
    EndWidgetEdits(*this, tornOff.AnyItemActive());
    // A menu choice wins over a waiting sceneCommand. The exchange runs only when the menu gave
    // None, so a command passed over stays for a later frame, and one that is taken is cleared and
    // goes out once.
    if (requests.menu == MenuCommand::None)
        requests.menu = std::exchange(sceneCommand, MenuCommand::None);
    return requests;
}

} // namespace Lmf
