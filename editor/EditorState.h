#pragma once
// The record the editor panels share, and the editor shell that draws them once per frame.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "editor/GizmoMath.h"
#include "editor/History.h"
#include "editor/WidgetEdit.h"
#include "scene/Components.h"
#include "scene/Registry.h"
#include "scene/ScreenText.h"
#include "scene/SceneState.h"

struct GLFWwindow;

namespace Lmf {

// What the "File" menu asked for in a frame; the application carries it out.
enum class MenuCommand { None, Save, Load, Exit };

struct EditorState {
    EntityHandle selectedEntity = kNullEntity;
    std::filesystem::path currentDirectory = "assets";
    std::int32_t gizmoOperation = kGizmoTranslate;
    bool showAnimationEditor = false;
    EntityHandle animationEntity = kNullEntity;
    char clipName[64] = "Anim_Clip";
    float previewYaw = 0.0f;   // radians
    float previewPitch = 0.0f; // radians
    GizmoDrag gizmoDrag;       // the transform gizmo's drag in progress, across frames
    History history;
    WidgetEdit widgetEdit;

    EditorFocus Focus() const { return {selectedEntity, animationEntity, showAnimationEditor}; }
    void SetFocus(const EditorFocus& focus);
    // Records a step made by the panels (nothing in play mode).
    void Record(EditStep step) { history.Push(std::move(step)); }
    void Undo(Scene& scene, EnvironmentSettings& environment);
    void Redo(Scene& scene, EnvironmentSettings& environment);
    // What the "Scene 3D" panel asks of the frame loop, which serves it after the UI frame: the
    // scene framebuffer pixel (origin bottom left) a click selects at, and framing the selection.
    std::optional<glm::ivec2> pickPixel;
    bool frameSelection = false;
    bool revealSelection = false; // the hierarchy scrolls the selected row into view once
    // The play view: what scripts drew this frame, and where the mouse was over it in the last
    // UI frame ((0, 0) top left to (1, 1) bottom right; none outside it or in edit mode).
    std::vector<ScreenText> playTexts;
    std::optional<glm::vec2> playMouse;

    // One UI frame: begins it, draws every panel, renders it into the window. Returns what the
    // "File" menu asked for.
    MenuCommand DrawUI(Scene& scene, const CameraMatrices& editorCamera, EnvironmentSettings& environment,
                       std::uint32_t sceneTexture, std::uint32_t previewTexture, glm::vec2* viewportSize,
                       SceneState* sceneState);

    // The panels alone, between a UI frame's begin and end.
    MenuCommand DrawPanels(Scene& scene, const CameraMatrices& editorCamera, EnvironmentSettings& environment,
                           std::uint32_t sceneTexture, std::uint32_t previewTexture, glm::vec2* viewportSize,
                           SceneState* sceneState);
};

// Creates the UI context with the dark style and its GLFW and OpenGL 3 back ends on window.
void InitEditorUI(GLFWwindow* window);

// Writes the panel layout to imgui.ini now, so a change made just before quitting is kept.
void SaveEditorLayout();

} // namespace Lmf
