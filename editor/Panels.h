#pragma once
// The editor's panels. Each draws its own window except the inspector, which draws into the
// "Inspector" window its row in editor/PanelTable.cpp opens.

#include <cstdint>
#include <string>

#include <glm/glm.hpp>
#include <imgui.h>

#include "editor/EditorState.h"
#include "editor/PanelTable.h"

namespace Lmf {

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

// The panel's window, where the dock space has it, under its title; pair with ImGui::End.
bool BeginPanel(Panel panel, bool* open = nullptr);

// Error text in the panels: listing errors and the console's error lines.
inline const ImVec4 kErrorTextColor(1.0f, 0.4f, 0.4f, 1.0f);

// PLAY, or STOP in play mode, and beside it the open scene file's label; true when PLAY or STOP
// was pressed. PLAY needs a camera in the scene.
bool DrawToolbar(Scene& scene, SceneState sceneState, const std::string& sceneLabel);
// The main menu bar: "File" (scene files, save, load, exit), "Edit" (undo, redo, served here)
// and "Window" (the panels, the layout).
MenuCommand DrawMainMenu(EditorState& state, Scene& scene, EnvironmentSettings& environment, bool editing);
void DrawHierarchy(EditorState& state, Scene& scene);
void DrawInspector(EditorState& state, Scene& scene, EntityHandle entity);
void DrawSettings(EditorState& state, EnvironmentSettings& environment);
// Scene files open from it by double-click in edit mode only.
void DrawAssetBrowser(EditorState& state, bool editing);
void DrawConsole();
void DrawAnimationEditor(EditorState& state, Scene& scene, std::uint32_t previewTexture);
// In play mode the scene image carries the play view.
void DrawSceneViewport(EditorState& state, Scene& scene, const CameraMatrices& editorCamera,
                       std::uint32_t sceneTexture, glm::vec2& viewportSize, PlayView& playView,
                       SceneState sceneState);

// Columns of the asset browser's grid for a content width: one per 112 pixels, at least one.
int AssetBrowserColumns(float contentWidth);

} // namespace Lmf
