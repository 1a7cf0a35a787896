#pragma once

#include <memory>
#include <optional>

#include <glm/glm.hpp>

#include "app/EditorCamera.h"
#include "app/KeyPresses.h"
#include "app/Window.h"
#include "editor/EditorState.h"
#include "editor/PlayRecord.h"
#include "render/Framebuffer.h"
#include "render/PickPass.h"
#include "render/Renderer.h"
#include "render/ScenePass.h"
#include "scene/Components.h"
#include "scene/Registry.h"
#include "scene/SceneState.h"
#include "sim/PlaySession.h"

namespace Lmf {

// Owns every long-lived object of the engine. Members are destroyed in reverse order,
// so the window (and its GL context) outlives everything that holds GL names.
class Application {
public:
    Application();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    void Run();
    // One pass of the loop: events, simulation or editor camera, both passes, the UI, the swap.
    void RunFrame(float deltaTime);

    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<PickPass> pickPass;
    std::unique_ptr<EditorState> editorState;
    std::unique_ptr<EditorCamera> editorCamera;
    std::unique_ptr<Framebuffer> sceneFramebuffer;
    std::unique_ptr<Framebuffer> previewFramebuffer;
    Scene scene;
    EnvironmentSettings environment;
    glm::vec2 viewportSize{kWindowSize};
    SceneState sceneState = SceneState::Edit;

private:
    void ServeQuickSaveKeys();
    void QuickLoad();
    // PLAY records the scene and the environment; STOP puts them back.
    void SwitchPlayMode();

    std::optional<PlayRecord> playRecord;
    PlaySession play; // starts afresh at every PLAY, so each run starts with empty globals
    KeyPresses keyPresses;
    bool loadRecordedThisPress = false; // Ctrl+L is one undo step per press, however long it is held
};

} // namespace Lmf
