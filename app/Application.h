#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "app/EditorCamera.h"
#include "app/Window.h"
#include "editor/EditorState.h"
#include "render/Framebuffer.h"
#include "render/Renderer.h"
#include "render/ScenePass.h"
#include "scene/Components.h"
#include "scene/Registry.h"
#include "scene/SceneState.h"
#include "sim/ScriptEngine.h"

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
    std::unique_ptr<EditorState> editorState;
    std::unique_ptr<EditorCamera> editorCamera;
    std::unique_ptr<Framebuffer> sceneFramebuffer;
    std::unique_ptr<Framebuffer> previewFramebuffer;
    std::unique_ptr<ScriptEngine> scriptEngine;
    Scene scene;
    EnvironmentSettings environment;
    glm::vec2 viewportSize{kWindowSize};
    SceneState sceneState = SceneState::Edit;

private:
    void ServeQuickSaveKeys();
};

} // namespace Lmf
