#include "editor/EditorState.h"

#include <utility>

#include <imgui.h>
#include <imgui/backends/imgui_impl_glfw.h>
#include <imgui/backends/imgui_impl_opengl3.h>

#include "editor/EditCommands.h"
#include "editor/PanelLayout.h"
#include "editor/Panels.h"

namespace Lmf {

void SaveEditorLayout()
{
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
    if (!dock.ready) // imgui.ini is read in the first frame
        InstallDockSettings(dock);
    tornOff.Prepare(dock);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    tornOff.YieldMouseOverTornOff();
    ImGui::NewFrame();
    const UiRequests requests =
        DrawPanels(scene, editorCamera, environment, sceneTexture, previewTexture, viewportSize, playView, sceneState);
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    return requests;
}

namespace {

// What the panels draw from in a frame.
struct PanelFrame {
    Scene& scene;
    const CameraMatrices& editorCamera;
    EnvironmentSettings& environment;
    std::uint32_t sceneTexture;
    std::uint32_t previewTexture;
    glm::vec2* viewportSize;
    PlayView& playView;
    SceneState sceneState;
};

void DrawPanel(EditorState& state, Panel panel, const PanelFrame& frame)
{
    switch (panel) {
    case Panel::Hierarchy:
        DrawHierarchy(state, frame.scene);
        break;
    case Panel::Inspector:
        SetNextPanelPlacement(Panel::Inspector);
        ImGui::Begin("Inspector");
        if (!IsNull(state.selectedEntity) && frame.scene.valid(state.selectedEntity))
            DrawInspector(state, frame.scene, state.selectedEntity);
        ImGui::End();
        break;
    case Panel::AnimationEditor:
        if (state.showAnimationEditor)
            DrawAnimationEditor(state, frame.scene, frame.previewTexture);
        break;
    case Panel::Settings:
        DrawSettings(state, frame.environment);
        break;
    case Panel::AssetBrowser:
        DrawAssetBrowser(state, frame.sceneState == SceneState::Edit);
        break;
    case Panel::Console:
        DrawConsole();
        break;
    case Panel::Scene:
        DrawSceneViewport(state, frame.scene, frame.editorCamera, frame.sceneTexture, *frame.viewportSize,
                          frame.playView, frame.sceneState);
        break;
    case Panel::Toolbar:
        break;
    }
}

} // namespace

UiRequests EditorState::DrawPanels(Scene& scene, const CameraMatrices& editorCamera,
                                   EnvironmentSettings& environment, std::uint32_t sceneTexture,
                                   std::uint32_t previewTexture, glm::vec2* viewportSize, PlayView& playView,
                                   SceneState sceneState)
{
    // "Scene 3D" last, as it always was drawn.
    constexpr Panel kDrawOrder[] = {Panel::Hierarchy,    Panel::Inspector, Panel::AnimationEditor, Panel::Settings,
                                    Panel::AssetBrowser, Panel::Console,   Panel::Scene};
    const PanelFrame frame{scene,          editorCamera, environment, sceneTexture,
                           previewTexture, viewportSize, playView,   sceneState};
    BeginWidgetEdits(*this, scene, environment);
    ServeEditKeys(*this, scene, environment);
    BeginDockSpace(dock, showAnimationEditor);

    UiRequests requests;
    requests.switchPlayMode = DrawToolbar(scene, sceneState, openScene.Label(history.Unsaved()));
    requests.menu = DrawMainMenu(*this, scene, environment, sceneState == SceneState::Edit);
    DrawSceneFileDialogs(*this, scene);
    for (Panel panel : kDrawOrder)
        if (!FindTornOff(dock.layout, panel))
            DrawPanel(*this, panel, frame);
    EndDockSpace(dock, showAnimationEditor);
    // Each window's keys reach its own UI context, so each serves the editor's shortcuts.
    tornOff.Draw(dock, [&](Panel panel) {
        ServeEditKeys(*this, scene, environment);
        DrawPanel(*this, panel, frame);
    });
    EndWidgetEdits(*this, tornOff.AnyItemActive());
    if (requests.menu == MenuCommand::None)
        requests.menu = std::exchange(sceneCommand, MenuCommand::None);
    return requests;
}

} // namespace Lmf
