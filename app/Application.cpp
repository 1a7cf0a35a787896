#include "app/Application.h"

#include <atomic>
#include <chrono>
#include <csignal>

#include <epoxy/gl.h>
#include <GLFW/glfw3.h>

#include "app/Logger.h"
#include "editor/EditorState.h"
#include "scene/SceneFile.h"
#include "sim/PhysicsSystem.h"

namespace Lmf {

namespace {

volatile std::sig_atomic_t shutdownRequested = 0;

void OnTerminationSignal(int) { shutdownRequested = 1; }

} // namespace

void RequestShutdown() { shutdownRequested = 1; }

Application::Application()
{
    InitLogger();
    window = std::make_unique<Window>(1600, 900, "Lumenforge 2025");
    editorState = std::make_unique<EditorState>();
    scriptEngine = std::make_unique<ScriptEngine>();
    InitEditorUI(window->handle);
    editorCamera = std::make_unique<EditorCamera>();

    shutdownRequested = 0;
    std::signal(SIGINT, OnTerminationSignal);
    std::signal(SIGTERM, OnTerminationSignal);
}

Application::~Application() { SaveEditorLayout(); }

void Application::ServeQuickSaveKeys()
{
    GLFWwindow* handle = window->handle;
    if (glfwGetKey(handle, GLFW_KEY_LEFT_CONTROL) != GLFW_PRESS)
        return;
    if (glfwGetKey(handle, GLFW_KEY_S) == GLFW_PRESS) {
        const SceneFileResult result = SaveScene(scene, kQuickSavePath);
        if (result.ok)
            EngineLogger->info("Scene Saved!");
        else
            EngineLogger->error("Scene save failed: {}", result.error);
    }
    if (glfwGetKey(handle, GLFW_KEY_L) == GLFW_PRESS) {
        const SceneFileResult result = LoadScene(scene, kQuickSavePath);
        if (result.ok)
            EngineLogger->info("Scene Loaded!");
        else
            EngineLogger->error("Scene load failed: {}", result.error);
    }
}

void Application::Run()
{
    using Clock = std::chrono::steady_clock;
    auto lastTime = Clock::now();
    glEnable(GL_DEPTH_TEST);

    GLFWwindow* handle = window->handle;
    while (!glfwWindowShouldClose(handle)) {
        const auto now = Clock::now();
        const float deltaTime =
            static_cast<float>(std::chrono::duration_cast<std::chrono::nanoseconds>(now - lastTime).count()) / 1e9f;
        lastTime = now;

        glfwPollEvents();
        ServeQuickSaveKeys();

        if (sceneState == SceneState::Play) {
            PhysicsSystem::Step(scene, deltaTime);
            scene.view<ScriptComponent>().each([](EntityHandle, ScriptComponent& script) { script.active = true; });
            scriptEngine->Update(scene, deltaTime, handle);
        } else {
            editorCamera->Update(deltaTime, handle);
            scene.view<ScriptComponent>().each([](EntityHandle, ScriptComponent& script) { script.active = false; });
        }

        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, 1600, 900);
        glClearColor(environment.skyColor.r, environment.skyColor.g, environment.skyColor.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

        const std::uint32_t sceneTexture = 0, previewTexture = 0;
        editorState->DrawUI(scene, {editorCamera->view, editorCamera->projection}, environment, sceneTexture,
                            previewTexture, &viewportSize, &sceneState);

        glfwSwapBuffers(handle);
        if (shutdownRequested)
            glfwSetWindowShouldClose(handle, GLFW_TRUE);
    }
}

} // namespace Lmf
