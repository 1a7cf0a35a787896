#pragma once
// Scene files in the editor: which one is open, "New Scene", "Open Scene...", "Save Scene As..."
// and "Save as Prefab", with the questions they ask before discarding or replacing anything.

#include <string>

#include "scene/Components.h"
#include "scene/Registry.h"
#include "scene/SceneFile.h"

namespace Lmf {

struct EditorState;

// The scene file the save and load keys act on in edit mode. Whether the scene differs from it
// is the history's to say (History::Unsaved): only a recorded step changes the scene.
struct OpenSceneFile {
    std::string path = kQuickSavePath;

    // "QuickSave.json", with "*" after it while there are unsaved changes.
    std::string Label(bool unsaved) const;
};

// A question waiting for the user's answer; its dialog opens in the next UI frame.
struct SceneFileQuestion {
    enum class Kind { None, DiscardForNew, DiscardForOpen, DiscardForExit, SaveAsName, ReplaceScene, ReplacePrefab };
    Kind kind = Kind::None;
    std::string path;                  // the scene or prefab file it is about
    EntityHandle entity = kNullEntity; // the entity a prefab is written from
    bool shown = false;                // its dialog is open
};

// Inside the "File" menu: "New Scene", "Open Scene..." (the scene files under assets/scenes) and
// "Save Scene As...", in edit mode only.
void DrawSceneFileItems(EditorState& state, bool editing);

// A scene file the user chose to open (from the menu or the asset browser): asks first when the
// open scene has unsaved changes.
void RequestOpenScene(EditorState& state, const std::string& path);

// Quitting with unsaved changes: asks whether to save them first, discard them or stay.
void AskBeforeExit(EditorState& state);

// Whether a dialog waits for an answer; the editor's keys wait with it.
bool SceneFileDialogOpen(const EditorState& state);

// After a save that succeeded: in edit mode the open scene and its file agree; in play mode a
// save over the open scene's file leaves it changed, as STOP puts back what the file no longer holds.
void NoteSceneSaved(EditorState& state, const std::string& path, bool editing);

// "Save as Prefab": writes the entity to its prefab file, asking first when that file exists.
void RequestSavePrefab(EditorState& state, Scene& scene, EntityHandle entity);

// The open question's dialog, drawn outside every panel.
void DrawSceneFileDialogs(EditorState& state, Scene& scene);

// The commands the frame loop carries out after the UI frame, in edit mode. New and open are one
// undo step each, which also puts back which file was open; a scene that does not read changes
// nothing.
void CommandNewScene(EditorState& state, Scene& scene, EnvironmentSettings& environment);
FileResult CommandOpenScene(EditorState& state, Scene& scene, EnvironmentSettings& environment,
                                 const std::string& path);
FileResult CommandSaveSceneAs(EditorState& state, Scene& scene, const EnvironmentSettings& environment,
                                   const std::string& path);

} // namespace Lmf
