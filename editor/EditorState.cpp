#include "editor/EditorState.h"

#include <utility>

#include <imgui.h>
#include <imgui/backends/imgui_impl_glfw.h>
#include <imgui/backends/imgui_impl_opengl3.h>

#include "editor/EditCommands.h"
#include "editor/PanelLayout.h"
#include "editor/Panels.h"

namespace Lmf {

void InitEditorUI(GLFWwindow* window)
{
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::StyleColorsDark();
    ImGui_ImplGlfw_InitForOpenGL(window, true);
    ImGui_ImplOpenGL3_Init("#version 330");
}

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

void EditorState::Record(EditStep step)
{
    if (!history.Paused())
        openScene.modified = true;
    history.Push(std::move(step));
}

void EditorState::Undo(Scene& scene, EnvironmentSettings& environment)
{
    if (!history.CanUndo())
        return;
    EditorFocus focus = Focus();
    history.Undo({scene, environment, focus, openScene.path});
    SetFocus(focus);
    openScene.modified = true;
}

void EditorState::Redo(Scene& scene, EnvironmentSettings& environment)
{
    if (!history.CanRedo())
        return;
    EditorFocus focus = Focus();
    history.Redo({scene, environment, focus, openScene.path});
    SetFocus(focus);
    openScene.modified = true;
}

UiRequests EditorState::DrawUI(Scene& scene, const CameraMatrices& editorCamera, EnvironmentSettings& environment,
                               std::uint32_t sceneTexture, std::uint32_t previewTexture, glm::vec2* viewportSize,
                               SceneState sceneState)
{
    if (!dock.ready) // imgui.ini is read in the first frame
        InstallDockSettings(dock);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    ImGui::NewFrame();
    const UiRequests requests =
        DrawPanels(scene, editorCamera, environment, sceneTexture, previewTexture, viewportSize, sceneState);
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    return requests;
}

UiRequests EditorState::DrawPanels(Scene& scene, const CameraMatrices& editorCamera,
                                   EnvironmentSettings& environment, std::uint32_t sceneTexture,
                                   std::uint32_t previewTexture, glm::vec2* viewportSize, SceneState sceneState)
{
    BeginWidgetEdits(*this, scene, environment);
    ServeEditKeys(*this, scene, environment);
    BeginDockSpace(dock, showAnimationEditor);

    UiRequests requests;
    requests.switchPlayMode = DrawToolbar(scene, sceneState, openScene.Label());
    requests.menu = DrawMainMenu(*this, scene, environment, sceneState == SceneState::Edit);
    DrawSceneFileDialogs(*this, scene);
    DrawHierarchy(*this, scene);

    SetNextPanelPlacement(Panel::Inspector);
    ImGui::Begin("Inspector");
    if (!IsNull(selectedEntity) && scene.valid(selectedEntity))
        DrawInspector(*this, scene, selectedEntity);
    ImGui::End();

    if (showAnimationEditor)
        DrawAnimationEditor(*this, scene, previewTexture);
    DrawSettings(*this, environment);
    DrawAssetBrowser(*this);
    DrawConsole();
    DrawSceneViewport(*this, scene, editorCamera, sceneTexture, *viewportSize, sceneState);
    EndDockSpace(dock, showAnimationEditor);
    EndWidgetEdits(*this);
    if (requests.menu == MenuCommand::None)
        requests.menu = std::exchange(sceneCommand, MenuCommand::None);
    return requests;
}

} // namespace Lmf
