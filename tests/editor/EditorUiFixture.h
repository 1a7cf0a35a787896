#pragma once
// Runs the real editor panels in Dear ImGui frames without a renderer, with the mouse driven
// by the test through io.MousePos and io.MouseDown.

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "editor/EditorState.h"
#include "editor/PlayRecord.h"
#include "render/PlayView.h"

namespace LmfTest {

class EditorUiFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // One frame at the current mouse state. `text` then holds what the panels printed.
    void Frame();
    void MoveMouse(ImVec2 to);
    void Press();
    void Release();
    void Click(ImVec2 at);
    void RightClick(ImVec2 at);
    // Presses at from, moves to `to` in steps, lingers there, releases.
    void Drag(ImVec2 from, ImVec2 to);
    // Drags a "CONTENT_BROWSER_ITEM" carrying path from a small source window onto `to`.
    void DropPath(const std::string& path, ImVec2 to);
    // The same with whatever payload setPayload sets inside the source.
    void DropPayload(const std::function<void()>& setPayload, ImVec2 to);
    void CtrlClick(ImVec2 at);
    // Presses and releases one key (mapped to its own index) over two frames.
    void PressKey(ImGuiKey key);
    // Queues the characters and runs one frame.
    void Type(const char* text);
    // Ctrl+clicks a drag field, which turns it into a text field, types the text and Enter.
    void TypeIntoField(ImVec2 at, const char* text);

    ImGuiWindow* Window(const char* name) const;
    // The id of a labelled item inside a window, through the labels of its enclosing scopes.
    ImGuiID ItemId(const char* window, std::initializer_list<const char*> labels) const;
    struct FoundItem {
        ImGuiID id;
        ImVec2 center;
    };
    // The items of a window from top to bottom, found by hovering down its left edge.
    std::vector<FoundItem> ScanItems(ImGuiWindow* window, float xOffset = 30.0f);
    std::optional<ImVec2> FindItem(const char* window, ImGuiID id);
    // The same for an item anywhere in a small window, as a button in a dialog's row of answers.
    std::optional<ImVec2> FindItemAcross(const char* window, ImGuiID id);
    // A dialog's answer button, by its label.
    std::optional<ImVec2> DialogButton(const char* dialog, const char* label);
    // The text a window drew in the last frame, read back from its glyphs: blanks are left
    // out and each new line starts with '\n'. With a colour, only the glyphs drawn in it.
    std::string DrawnText(const char* window, std::optional<ImU32> colour = std::nullopt) const;
    // The image rectangle of "Scene 3D" as the gizmo sees it.
    Lmf::GizmoView SceneView() const;

    Lmf::Scene scene;
    Lmf::EditorState state;
    Lmf::EnvironmentSettings environment;
    Lmf::CameraMatrices camera;
    glm::vec2 viewportSize{1600.0f, 900.0f};
    Lmf::PlayView playView;
    Lmf::SceneState sceneState = Lmf::SceneState::Edit;
    std::optional<Lmf::PlayRecord> playRecord; // what PLAY, pressed in the toolbar, found
    std::vector<Lmf::MenuCommand> menuCommands; // one per frame in which the menu asked for one
    std::function<void()> extraWindows; // drawn after the panels in every frame

private:
    ImVec2 mouse{-1.0f, -1.0f};
    bool mouseDown = false;
};

} // namespace LmfTest
