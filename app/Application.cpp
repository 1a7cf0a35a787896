#include "app/Application.h"

#include <chrono>
#include <filesystem>
#include <utility>

#include <epoxy/gl.h>
#include <GLFW/glfw3.h>
#include <imgui.h>

#include "app/GamepadInput.h"
#include "app/Logger.h"
#include "app/PlayerWindow.h"
#include "app/SceneFraming.h"
#include "app/ScriptKeys.h"
#include "app/TerminationSignal.h"
#include "app/UiContext.h"
#include "app/ViewportRequests.h"
#include "app/WindowInput.h"
#include "base/ConsoleLog.h"
#include "editor/EditCommands.h"
#include "editor/EditorState.h"
#include "render/AnimationPreview.h"
#include "render/ScenePass.h"
#include "scene/EnvironmentFile.h"
#include "scene/GameFolder.h"
#include "scene/SceneFile.h"
#include "sim/PhysicsSystem.h"

namespace Lmf {

namespace {

void LogSceneFileResult(const FileResult& result, const char* success, const char* failurePrefix)
{
    if (result.ok)
        EngineLogger->info(success);
    else
        EngineLogger->error("{}{}", failurePrefix, result.error);
}

} // namespace

Application::Application(std::optional<std::string> playScene)
{
    // Installed first, so a termination request during start-up still shuts down in order.
    InstallTerminationHandlers();

    InitLogger();
    window = std::make_unique<Window>(kWindowSize.x, kWindowSize.y, "Lumenforge 2025");
    sceneFramebuffer = std::make_unique<Framebuffer>(kWindowSize.x, kWindowSize.y);
    previewFramebuffer = std::make_unique<Framebuffer>(kPreviewSize.x, kPreviewSize.y);
    renderer = std::make_unique<Renderer>();
    pickPass = std::make_unique<PickPass>();
    InitUiContext(window->handle);
    keyPresses.Install(window->handle); // after the UI's own key callback, which it passes events on to
    if (!playScene) { // a played game has no editor
        editorState = std::make_unique<EditorState>();
        overlays = std::make_unique<ViewportOverlays>();
        editorState->thumbnails.EnableTextures();
        editorState->tornOff.Attach(window->handle);
        editorState->tornOff.SetKeyListener([this](int key, int action) {
            if (action == GLFW_PRESS)
                keyPresses.Press(key);
        });
        // A model dropped on "Scene 3D" lands on what the picking pass finds under the mouse. The
        // pass's framebuffer belongs to the main window's context, which a torn-off panel's is not.
        editorState->surfaceDepth = [this](glm::ivec2 pixel) {
            GLFWwindow* current = glfwGetCurrentContext();
            glfwMakeContextCurrent(window->handle);
            const float depth = pickPass->PickAt(*renderer, scene, editorCamera->Matrices(),
                                                 {sceneFramebuffer->Width(), sceneFramebuffer->Height()}, pixel)
                                    .depth;
            glfwMakeContextCurrent(current);
            return depth;
        };
    }
    editorCamera = std::make_unique<EditorCamera>();
    glEnable(GL_DEPTH_TEST); // once, before the first frame; nothing turns it off
    if (playScene)
        StartPlayer(*playScene);
}

void Application::StartPlayer(const std::string& path)
{
    ImGui::GetIO().IniFilename = nullptr; // playing a game never changes a file
    const FileResult result = LoadSceneAndEnvironment(scene, environment, path);
    if (!result.ok)
        throw PlayerStartError("Cannot play " + path + ": " + result.error);
    if (scene.size<CameraComponent>() == 0)
        throw PlayerStartError("Cannot play " + path + ": the scene has no camera");
    // The game's files name each other from the folder holding its assets/, so a game started
    // from any other folder plays as it does from its own.
    if (const std::optional<std::filesystem::path> gameFolder = GameFolderOf(path)) {
        std::error_code error;
        std::filesystem::current_path(*gameFolder, error);
        if (error)
            PrintError("Cannot enter the game's folder " + gameFolder->string() + ": " + error.message());
    }
    sceneState = SceneState::Play;
    play.Start(scene, environment);
}

Application::~Application()
{
    if (editorState)
        SaveEditorLayout();
}

std::string Application::SaveKeysPath() const
{
    return sceneState == SceneState::Edit ? editorState->openScene.path : kQuickSavePath;
}

std::vector<GLFWwindow*> Application::EngineWindows() const
{
    std::vector<GLFWwindow*> windows{window->handle};
    if (editorState)
        for (GLFWwindow* tornOff : editorState->tornOff.Handles())
            windows.push_back(tornOff);
    return windows;
}

void Application::ServeQuickSaveKeys()
{
    const std::vector<GLFWwindow*> windows = EngineWindows();
    const bool control = KeyHeldInAny(windows, GLFW_KEY_LEFT_CONTROL);
    if (control && KeyHeldInAny(windows, GLFW_KEY_S))
        QuickSave();
    if (control && KeyHeldInAny(windows, GLFW_KEY_L))
        QuickLoad();
    else
        loadRecordedThisPress = false;
}

// Left Control+S and "File" > "Save": the open scene in edit mode, the quick-save in play mode.
void Application::QuickSave()
{
    const FileResult result = SaveSceneAndEnvironment(scene, environment, SaveKeysPath());
    if (result.ok)
        NoteSceneSaved(*editorState, SaveKeysPath(), sceneState == SceneState::Edit);
    LogSceneFileResult(result, "Scene Saved!", "Scene save failed: ");
}

void Application::QuickLoad()
{
    // The scene as it was before this press is kept for undo, once the first load of the press succeeds.
    std::optional<std::string> stepName;
    if (!loadRecordedThisPress)
        stepName = "Load " + std::filesystem::path(SaveKeysPath()).filename().string();
    FileResult result;
    const bool loaded = CommandLoadScene(*editorState, scene, environment, std::move(stepName), [&] {
        result = LoadSceneAndEnvironment(scene, environment, SaveKeysPath());
        return result.ok;
    });
    // Only the first load of a press may move the camera; the reloads of a held Ctrl+L do not.
    frameOpenedScene = frameOpenedScene || (loaded && !loadRecordedThisPress && sceneState == SceneState::Edit);
    loadRecordedThisPress = loadRecordedThisPress || loaded;
    if (result.ok && sceneState == SceneState::Edit)
        editorState->history.MarkSaved();
    LogSceneFileResult(result, "Scene Loaded!", "Scene load failed: ");
}

void Application::RunMenuCommand(MenuCommand command)
{
    const bool editing = sceneState == SceneState::Edit;
    switch (command) {
    case MenuCommand::Save:
        QuickSave();
        break;
    case MenuCommand::Load:
        QuickLoad();
        break;
    case MenuCommand::Exit: // as the window's close button, which the frame loop answers
        glfwSetWindowShouldClose(window->handle, GLFW_TRUE);
        break;
    case MenuCommand::SaveAndExit:
        // What the user made is the scene STOP puts back, not the one being played.
        if (!editing)
            SwitchPlayMode();
        QuickSave();
        if (!editorState->history.Unsaved()) // a failed save has said why; the editor stays
            QuitNow();
        break;
    case MenuCommand::ExitDiscarding:
        QuitNow();
        break;
    case MenuCommand::NewScene:
        if (editing) {
            CommandNewScene(*editorState, scene, environment);
            frameOpenedScene = true;
            EngineLogger->info("New scene");
        }
        break;
    case MenuCommand::OpenScene:
        if (editing) {
            const FileResult result = CommandOpenScene(*editorState, scene, environment, editorState->commandPath);
            frameOpenedScene = frameOpenedScene || result.ok;
            LogSceneFileResult(result, "Scene Loaded!", "Scene load failed: ");
        }
        break;
    case MenuCommand::SaveSceneAs:
        if (editing)
            LogSceneFileResult(CommandSaveSceneAs(*editorState, scene, environment, editorState->commandPath),
                               "Scene Saved!", "Scene save failed: ");
        break;
    case MenuCommand::None:
        break;
    }
}

void Application::SwitchPlayMode()
{
    // A Ctrl+L held across the switch counts as a new press in the new mode.
    loadRecordedThisPress = false;
    Lmf::SwitchPlayMode(sceneState, playRecord, scene, environment, *editorState);
    if (sceneState == SceneState::Play)
        play.Start(scene, environment);
    else {
        play.Stop();
        EngineLogger->info("Play stopped: scene restored");
    }
}

void Application::Run()
{
    using Clock = std::chrono::steady_clock;
    auto lastTime = Clock::now();

    while (!QuitRequested()) {
        const auto now = Clock::now();
        const float deltaTime =
            static_cast<float>(std::chrono::duration_cast<std::chrono::nanoseconds>(now - lastTime).count()) / 1e9f;
        lastTime = now;
        RunFrame(deltaTime);
        if (frameClockRestart)
            lastTime = *frameClockRestart;
        frameClockRestart.reset();
    }
}

void Application::QuitNow()
{
    quitAnswered = true;
    glfwSetWindowShouldClose(window->handle, GLFW_TRUE);
}

bool Application::QuitRequested()
{
    if (TerminationRequested())
        return true;
    GLFWwindow* handle = window->handle;
    if (!glfwWindowShouldClose(handle))
        return false;
    if (!editorState || quitAnswered || !editorState->history.Unsaved()) // a played game has nothing to ask
        return true;
    // The close button or File > Exit with work unsaved: the editor asks and goes on meanwhile.
    glfwSetWindowShouldClose(handle, GLFW_FALSE);
    AskBeforeExit(*editorState);
    return false;
}

void Application::RunFrame(float deltaTime)
{
    GLFWwindow* handle = window->handle;
    EngineConsole().BeginFrame(); // a line printed again in this frame is counted, not repeated
    const bool player = !editorState;
    glfwPollEvents();
    const std::vector<GLFWwindow*> windows = EngineWindows();
    if (!player && !SceneFileDialogOpen(*editorState)) // the keys wait for a dialog's answer
        ServeQuickSaveKeys();

    if (sceneState == SceneState::Play) {
        const ScriptInput input{
            ScriptKeyQuery([&windows](int key) { return KeyHeldInAny(windows, key); }),
            ScriptKeyQuery([this](int key) { return keyPresses.Pressed(key); }),
            ScriptMouseQuery([&windows](int button) { return ButtonHeldInAny(windows, button); }),
            playView.Mouse(),
            PollGamepads(),
        };
        play.RunFrame(scene, environment, deltaTime, input);
        playView.Show(play.Texts());
        // A script's os.exit ends play mode as STOP does, and a played game as Escape does;
        // Escape ends a played game after its scripts have seen the key in this frame.
        const bool escape = player && KeyHeldInAny(windows, GLFW_KEY_ESCAPE);
        if (player && (play.ExitCalled() || escape))
            glfwSetWindowShouldClose(handle, GLFW_TRUE);
        else if (play.ExitCalled())
            SwitchPlayMode();
    } else {
        // Steered from the window the right button is held in; the others keep their cursor.
        GLFWwindow* steering = SteeringWindow(windows);
        for (GLFWwindow* other : windows)
            if (other != steering)
                glfwSetInputMode(other, GLFW_CURSOR, GLFW_CURSOR_NORMAL);
        editorCamera->Update(deltaTime, steering);
        playView.Clear();
    }
    keyPresses.Clear();

    // The animation editor's preview, before the scene pass; a played game has none.
    const std::uint32_t previewTexture =
        player ? 0
               : DrawAnimationPreview(scene, editorState->animationEntity, editorState->previewYaw,
                                      editorState->previewPitch, *renderer, *previewFramebuffer, environment, deltaTime);

    // Scene pass: the framebuffer follows the panel size, and the editor camera its aspect.
    if (const auto aspect = BeginScenePass(*sceneFramebuffer, viewportSize))
        editorCamera->SetAspect(*aspect);
    DrawScenePass(*renderer, scene, environment, sceneState, viewportSize, editorCamera->Matrices(), deltaTime);
    if (!player && sceneState == SceneState::Edit)
        overlays->Draw(*sceneFramebuffer, scene, *editorState, editorCamera->Matrices());
    if (std::exchange(frameOpenedScene, false) && sceneState == SceneState::Edit)
        FrameUnseenScene(*editorCamera, scene, [this](const std::string& path) { return renderer->ModelBounds(path); });
    if (sceneState == SceneState::Play && play.TakeLevelStart())
        frameClockRestart = std::chrono::steady_clock::now();

    if (player) {
        DrawPlayerWindow(playView, sceneFramebuffer->ColorTexture(), viewportSize);
        glfwSwapBuffers(handle);
        return;
    }

    const UiRequests requests = editorState->DrawUI(scene, editorCamera->Matrices(), environment,
                                                    sceneFramebuffer->ColorTexture(), previewTexture, &viewportSize,
                                                    playView, sceneState);
    if (requests.switchPlayMode)
        SwitchPlayMode();
    RunMenuCommand(requests.menu);
    ServeViewportRequests(*editorState, scene, *renderer, *pickPass, *editorCamera,
                          {sceneFramebuffer->Width(), sceneFramebuffer->Height()});

    glfwSwapBuffers(handle);
}

} // namespace Lmf
