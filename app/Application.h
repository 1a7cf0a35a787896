#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/EditorCamera.h"
#include "app/KeyPresses.h"
#include "app/ViewportOverlays.h"
#include "app/Window.h"
#include "editor/EditorState.h"
#include "editor/PlayRecord.h"
#include "render/Framebuffer.h"
#include "render/PickPass.h"
#include "render/PlayView.h"
#include "render/Renderer.h"
#include "render/ScenePass.h"
#include "scene/Components.h"
#include "scene/Registry.h"
#include "scene/SceneState.h"
#include "sim/PlaySession.h"

namespace Lmf {

// A scene given to "--play" that cannot be played: it does not read, or has no camera.
struct PlayerStartError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Owns every long-lived object of the engine. Members are destroyed in reverse order,
// so the window (and its GL context) outlives everything that holds GL names.
class Application {
public:
    // The editor, or with a scene file the player: that scene in play mode through its camera,
    // with no editor panels, no quick-save keys and no imgui.ini.
    explicit Application(std::optional<std::string> playScene = std::nullopt);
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
    // The file the save and load keys act on: the open scene while editing, the quick-save in play.
    std::string SaveKeysPath() const;
    void ServeQuickSaveKeys();
    void QuickSave();
    void QuickLoad();
    // What the "File" menu or a scene file dialog asked for; scene files only in edit mode.
    void RunMenuCommand(MenuCommand command);
    // Whether the loop ends: a termination request, or the close button or File > Exit once no
    // unsaved change is left or the user has answered the question these ask then.
    bool QuitRequested();
    void QuitNow();
    // The main window and the windows of torn-off panels, the main one first.
    std::vector<GLFWwindow*> EngineWindows() const;

    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<PickPass> pickPass;
    std::unique_ptr<EditorState> editorState; // none when playing a game without the editor
    std::unique_ptr<ViewportOverlays> overlays; // the editor's grid and collider wires
    std::unique_ptr<EditorCamera> editorCamera;
    std::unique_ptr<Framebuffer> sceneFramebuffer;
    std::unique_ptr<Framebuffer> previewFramebuffer;
    Scene scene;
    EnvironmentSettings environment;
    glm::vec2 viewportSize{kWindowSize};
    SceneState sceneState = SceneState::Edit;

    // Loads the scene "--play" names and starts it.
    void StartPlayer(const std::string& path);

    std::optional<PlayRecord> playRecord;
    PlaySession play; // starts afresh at every PLAY, so each run starts with empty globals
    PlayView playView; // what the scripts drew this frame, and the mouse over the view for them
    KeyPresses keyPresses;
    bool loadRecordedThisPress = false; // Ctrl+L is one undo step per press, however long it is held
    // A scene was opened in edit mode: once the scene pass has drawn it (and so loaded its models),
    // the editor camera frames it if it sees none of it.
    bool frameOpenedScene = false;
    bool quitAnswered = false;          // the user chose to quit in spite of unsaved changes, or after saving them
    // Where the next frame's time is counted from when it is not the last frame's start: after
    // the first draw of a level that just started, so the models and textures that draw loaded
    // do not make one long step of physics.
    std::optional<std::chrono::steady_clock::time_point> frameClockRestart;
};

} // namespace Lmf
