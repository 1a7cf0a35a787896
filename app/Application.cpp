#include "app/Application.h"

#include <chrono>

#include <epoxy/gl.h>
#include <GLFW/glfw3.h>

#include "app/Logger.h"
#include "app/ScriptKeys.h"
#include "app/TerminationSignal.h"
#include "app/ViewportRequests.h"
#include "editor/AnimationPreview.h"
#include "editor/EditorState.h"
#include "render/ScenePass.h"
#include "scene/EnvironmentFile.h"
#include "scene/SceneFile.h"
#include "sim/PhysicsSystem.h"

namespace Lmf {

namespace {

void LogSceneFileResult(const SceneFileResult& result, const char* success, const char* failurePrefix)
{
    if (result.ok)
        EngineLogger->info(success);
    else
        EngineLogger->error("{}{}", failurePrefix, result.error);
}

// Left Control+S and "File" > "Save" do exactly this (and the same for L and "Load", in QuickLoad).
void QuickSave(Scene& scene, const EnvironmentSettings& environment)
{
    LogSceneFileResult(SaveSceneAndEnvironment(scene, environment, kQuickSavePath), "Scene Saved!",
                       "Scene save failed: ");
}

} // namespace

Application::Application()
{
    // Installed first, so a termination request during start-up still shuts down in order.
    InstallTerminationHandlers();

    InitLogger();
    window = std::make_unique<Window>(kWindowSize.x, kWindowSize.y, "Lumenforge 2025");
    sceneFramebuffer = std::make_unique<Framebuffer>(kWindowSize.x, kWindowSize.y);
    previewFramebuffer = std::make_unique<Framebuffer>(kPreviewSize.x, kPreviewSize.y);
    renderer = std::make_unique<Renderer>();
    pickPass = std::make_unique<PickPass>();
    editorState = std::make_unique<EditorState>();
    InitEditorUI(window->handle);
    keyPresses.Install(window->handle); // after the UI's own key callback, which it passes events on to
    editorCamera = std::make_unique<EditorCamera>();
    glEnable(GL_DEPTH_TEST); // once, before the first frame; nothing turns it off
}

Application::~Application() { SaveEditorLayout(); }

void Application::ServeQuickSaveKeys()
{
    GLFWwindow* handle = window->handle;
    const bool control = glfwGetKey(handle, GLFW_KEY_LEFT_CONTROL) == GLFW_PRESS;
    if (control && glfwGetKey(handle, GLFW_KEY_S) == GLFW_PRESS)
        QuickSave(scene, environment);
    if (control && glfwGetKey(handle, GLFW_KEY_L) == GLFW_PRESS)
        QuickLoad();
    else
        loadRecordedThisPress = false;
}

void Application::QuickLoad()
{
    // The scene as it was before this press is kept for undo, once the first load of the press succeeds.
    std::optional<EditStep> before;
    if (!loadRecordedThisPress)
        before = SceneReplaced(scene, environment, editorState->Focus());
    const SceneFileResult result = LoadSceneAndEnvironment(scene, environment, kQuickSavePath);
    if (result.ok && before) {
        editorState->Record(std::move(*before));
        loadRecordedThisPress = true;
    }
    LogSceneFileResult(result, "Scene Loaded!", "Scene load failed: ");
}

void Application::SwitchPlayMode()
{
    if (sceneState == SceneState::Play) {
        playRecord = RecordBeforePlay(scene, environment, *editorState);
        play.Start(scene, environment);
    } else if (playRecord) {
        RestoreAfterPlay(std::move(*playRecord), scene, environment, *editorState);
        playRecord.reset();
        EngineLogger->info("Play stopped: scene restored");
    }
}

void Application::Run()
{
    using Clock = std::chrono::steady_clock;
    auto lastTime = Clock::now();

    GLFWwindow* handle = window->handle;
    while (!glfwWindowShouldClose(handle)) {
        const auto now = Clock::now();
        const float deltaTime =
            static_cast<float>(std::chrono::duration_cast<std::chrono::nanoseconds>(now - lastTime).count()) / 1e9f;
        lastTime = now;
        RunFrame(deltaTime);
        if (TerminationRequested())
            glfwSetWindowShouldClose(handle, GLFW_TRUE);
    }
}

void Application::RunFrame(float deltaTime)
{
    GLFWwindow* handle = window->handle;
    glfwPollEvents();
    ServeQuickSaveKeys();

    if (sceneState == SceneState::Play) {
        const ScriptInput input{
            ScriptKeyQuery([handle](int key) { return glfwGetKey(handle, key) == GLFW_PRESS; }),
            ScriptKeyQuery([this](int key) { return keyPresses.Pressed(key); }),
            ScriptMouseQuery([handle](int button) { return glfwGetMouseButton(handle, button) == GLFW_PRESS; }),
            editorState->playMouse,
        };
        play.RunFrame(scene, environment, deltaTime, input);
        editorState->playTexts = play.Texts();
    } else {
        editorCamera->Update(deltaTime, handle);
        scene.view<ScriptComponent>().each([](EntityHandle, ScriptComponent& script) { script.active = false; });
        editorState->playTexts.clear();
    }
    keyPresses.Clear();

    const std::uint32_t previewTexture =
        DrawAnimationPreview(*editorState, scene, *renderer, *previewFramebuffer, environment, deltaTime);

    // Scene pass: the framebuffer follows the panel size, and the editor camera its aspect.
    if (const auto aspect = BeginScenePass(*sceneFramebuffer, viewportSize)) {
        editorCamera->aspect = *aspect;
        editorCamera->UpdateProjection();
    }
    DrawScenePass(*renderer, scene, environment, sceneState, viewportSize,
                  {editorCamera->view, editorCamera->projection}, deltaTime);

    const SceneState stateBeforeUI = sceneState;
    const MenuCommand command = editorState->DrawUI(scene, {editorCamera->view, editorCamera->projection},
                                                    environment, sceneFramebuffer->ColorTexture(), previewTexture,
                                                    &viewportSize, &sceneState);
    if (sceneState != stateBeforeUI)
        SwitchPlayMode();
    switch (command) {
    case MenuCommand::Save:
        QuickSave(scene, environment);
        break;
    case MenuCommand::Load:
        QuickLoad();
        break;
    case MenuCommand::Exit:
        glfwSetWindowShouldClose(handle, GLFW_TRUE);
        break;
    case MenuCommand::None:
        break;
    }
    ServeViewportRequests(*editorState, scene, *renderer, *pickPass, *editorCamera,
                          {sceneFramebuffer->Width(), sceneFramebuffer->Height()});

    glfwSwapBuffers(handle);
}

} // namespace Lmf
