#pragma once
// The record the editor panels share, and the editor shell that draws them once per frame.

#include <cstdint>
#include <filesystem>
#include <optional>

#include <glm/glm.hpp>

#include "editor/AssetListing.h"
#include "editor/DockSpace.h"
#include "editor/DropPlacement.h"
#include "editor/GizmoMath.h"
#include "editor/GizmoOptions.h"
#include "editor/History.h"
#include "editor/SceneFileMenu.h"
#include "editor/Thumbnails.h"
#include "editor/TornOffWindows.h"
#include "editor/WidgetEdit.h"
#include "scene/Components.h"
#include "scene/Registry.h"
#include "scene/SceneState.h"

struct GLFWwindow;

namespace Lmf {

class PlayView;

// What the "File" menu asked for in a frame; the application carries it out. OpenScene and
// SaveSceneAs name their file in EditorState::commandPath. Exit asks first when there are unsaved
// changes; SaveAndExit and ExitDiscarding are the answers.
enum class MenuCommand { None, Save, Load, Exit, NewScene, OpenScene, SaveSceneAs, SaveAndExit, ExitDiscarding };

// What the UI asked the application for in a frame.
struct UiRequests {
    MenuCommand menu = MenuCommand::None;
    bool switchPlayMode = false; // PLAY or STOP pressed
};

struct EditorState {
    // What the user looks at.
    EntityHandle selectedEntity = kNullEntity;
    bool showAnimationEditor = false;
    EntityHandle animationEntity = kNullEntity;
    // The panels' own state.
    std::filesystem::path currentDirectory = "assets";
    AssetListing assets; // the asset browser's listing of currentDirectory
    Thumbnails thumbnails; // of the images it shows
    std::int32_t gizmoOperation = kGizmoTranslate;
    char clipName[64] = "Anim_Clip";
    char paramName[64] = "";   // the inspector's name for a new script parameter
    char paramRename[64] = ""; // and for the parameter being renamed
    float previewYaw = 0.0f;   // radians
    float previewPitch = 0.0f; // radians
    GizmoDrag gizmoDrag;       // the transform gizmo's drag in progress, across frames
    GizmoOptions gizmoOptions; // kept in imgui.ini, as the layout is
    // Undo: the steps made, and the widget edit in progress.
    History history;
    WidgetEdit widgetEdit;
    DockSpace dock;
    TornOffWindows tornOff; // the platform windows of torn-off panels
    // What the "Scene 3D" panel asks of the frame loop, which serves it after the UI frame: the
    // scene framebuffer pixel (origin bottom left) a click selects at, and framing the selection.
    std::optional<glm::ivec2> pickPixel;
    bool frameSelection = false;
    // "Fit to Mesh" asks for the box of the entity's drawn model, which the renderer holds.
    EntityHandle fitColliderEntity = kNullEntity;
    SurfaceDepthProbe surfaceDepth; // what a dropped model lands on
    bool revealSelection = false; // the hierarchy scrolls the selected row into view once
    char hierarchyFilter[128] = "";  // the hierarchy lists the tags containing it
    OpenSceneFile openScene;
    SceneFileQuestion sceneQuestion;
    char sceneNameInput[128] = "";
    // A scene file command a panel or dialog chose; DrawPanels hands it on with the menu's.
    MenuCommand sceneCommand = MenuCommand::None;
    std::string commandPath;

    EditorFocus Focus() const { return {selectedEntity, animationEntity, showAnimationEditor}; }
    void SetFocus(const EditorFocus& focus);
    // Records a step made by the panels (nothing in play mode); the open scene then has changes.
    // Undo and redo change it too.
    void Record(EditStep step);
    void Undo(Scene& scene, EnvironmentSettings& environment);
    void Redo(Scene& scene, EnvironmentSettings& environment);

    // One UI frame: begins it, draws every panel, renders it into the window. In play mode the
    // "Scene 3D" panel shows playView over the scene image.
    UiRequests DrawUI(Scene& scene, const CameraMatrices& editorCamera, EnvironmentSettings& environment,
                      std::uint32_t sceneTexture, std::uint32_t previewTexture, glm::vec2* viewportSize,
                      PlayView& playView, SceneState sceneState);
    // The panels alone, between a UI frame's begin and end; torn-off ones in their own windows.
    UiRequests DrawPanels(Scene& scene, const CameraMatrices& editorCamera, EnvironmentSettings& environment,
                          std::uint32_t sceneTexture, std::uint32_t previewTexture, glm::vec2* viewportSize,
                          PlayView& playView, SceneState sceneState);
};

// Writes the panel layout to imgui.ini now, so a change made just before quitting is kept.
void SaveEditorLayout();

} // namespace Lmf
