#include "editor/EditorState.h"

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

void EditorState::Undo(Scene& scene, EnvironmentSettings& environment)
{
    EditorFocus focus = Focus();
    history.Undo({scene, environment, focus});
    SetFocus(focus);
}

void EditorState::Redo(Scene& scene, EnvironmentSettings& environment)
{
    EditorFocus focus = Focus();
    history.Redo({scene, environment, focus});
    SetFocus(focus);
}

MenuCommand EditorState::DrawUI(Scene& scene, const CameraMatrices& editorCamera,
                                EnvironmentSettings& environment, std::uint32_t sceneTexture,
                                std::uint32_t previewTexture, glm::vec2* viewportSize, SceneState* sceneState)
{
    if (!dock.ready) // imgui.ini is read in the first frame
        InstallDockSettings(dock);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    ImGui::NewFrame();
    const MenuCommand command =
        DrawPanels(scene, editorCamera, environment, sceneTexture, previewTexture, viewportSize, sceneState);
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    return command;
}

MenuCommand EditorState::DrawPanels(Scene& scene, const CameraMatrices& editorCamera,
                                    EnvironmentSettings& environment, std::uint32_t sceneTexture,
                                    std::uint32_t previewTexture, glm::vec2* viewportSize, SceneState* sceneState)
{
    history.SetPaused(*sceneState == SceneState::Play);
    BeginWidgetEdits(*this, scene, environment);
    ServeEditKeys(*this, scene, environment);
    BeginDockSpace(dock, showAnimationEditor);

    DrawToolbar(scene, *sceneState);
    const MenuCommand command = DrawMainMenu(*this, scene, environment);
    DrawHierarchy(*this, scene);

    SetNextPanelPlacement(Panel::Inspector);
    ImGui::Begin("Inspector");
    if (!IsNull(selectedEntity) && scene.valid(selectedEntity))
        DrawInspector(*this, scene, selectedEntity);
    ImGui::End();

    if (showAnimationEditor)
        DrawAnimationEditor(*this, scene, previewTexture);
    DrawSettings(*this, environment);
    DrawAssetBrowser(*this, scene);
    DrawConsole();
    DrawSceneViewport(*this, scene, editorCamera, sceneTexture, *viewportSize, *sceneState);
    EndDockSpace(dock, showAnimationEditor);
    EndWidgetEdits(*this);
    return command;
}

} // namespace Lmf
