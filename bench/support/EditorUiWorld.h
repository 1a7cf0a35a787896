#pragma once
// What a benchmark of editor UI frames draws: an empty scene and the editor's panels in a Dear
// ImGui context of its own (the 1600x900 display at 60 frames a second, fonts built, no imgui.ini),
// with no renderer behind it.

#include <imgui.h>

#include "editor/EditorState.h"
#include "render/PlayView.h"

namespace LmfBench {

struct EditorUiWorld {
    Lmf::Scene scene;
    Lmf::EnvironmentSettings environment;
    Lmf::EditorState state;
    Lmf::CameraMatrices camera;
    glm::vec2 viewportSize{1600.0f, 900.0f};
    Lmf::PlayView playView;
    Lmf::SceneState sceneState = Lmf::SceneState::Edit;

    EditorUiWorld()
    {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(1600.0f, 900.0f);
        io.DeltaTime = 1.0f / 60.0f;
        io.Fonts->Build();
    }
    ~EditorUiWorld() { ImGui::DestroyContext(); }
    EditorUiWorld(const EditorUiWorld&) = delete;
    EditorUiWorld& operator=(const EditorUiWorld&) = delete;

    // One UI frame of every panel.
    void Frame()
    {
        ImGui::NewFrame();
        state.DrawPanels(scene, camera, environment, 1, 0, &viewportSize, playView, sceneState);
        ImGui::Render();
    }
};

} // namespace LmfBench
