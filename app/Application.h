#pragma once

#include <memory>
#include <optional>

#include <glm/glm.hpp>

#include "app/EditorCamera.h"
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
#include "sim/PhysicsSystem.h"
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

    // PLAY in edit mode, STOP in play mode: what the toolbar's button does. PLAY records the
    // scene and the environment, STOP puts them back; history pauses in between.
    void SwitchPlayMode();
    SceneState Mode() const { return sceneState; }

    // What a benchmark driving frames reads and places between them.
    Scene& CurrentScene() { return scene; }
    const EnvironmentSettings& Environment() const { return environment; }
    EditorCamera& Camera() { return *editorCamera; }
    // The "Scene 3D" image's size, which the scene framebuffer follows.
    glm::vec2 ViewportSize() const { return viewportSize; }

private:
    void ServeQuickSaveKeys();
    void QuickLoad();
    // A fresh Lua state: at start-up, and at every PLAY so each run starts with empty globals.
    void StartScriptEngine();

    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<PickPass> pickPass;
    std::unique_ptr<EditorState> editorState;
    std::unique_ptr<EditorCamera> editorCamera;
    std::unique_ptr<Framebuffer> sceneFramebuffer;
    std::unique_ptr<Framebuffer> previewFramebuffer;
    std::unique_ptr<ScriptEngine> scriptEngine;
    Scene scene;
    EnvironmentSettings environment;
    glm::vec2 viewportSize{kWindowSize};
    SceneState sceneState = SceneState::Edit;
    std::optional<PlayRecord> playRecord;
    PhysicsSystem::Stepper physics;
    bool loadRecordedThisPress = false; // Ctrl+L is one undo step per press, however long it is held
};

} // namespace Lmf
