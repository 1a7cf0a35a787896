#pragma once
// Undo and redo. A step keeps the part of the world an edit changed as it is NOT now: before
// the edit while the step waits to be undone, after it while it waits to be redone. Applying a
// step swaps that state with the current one, so undo and redo are the same operation and
// undo, redo, undo lands on the same state every time. Only what changed is kept: one entity,
// the environment, or, for a scene load, the whole scene. Each step is named for the "Edit" menu.

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "scene/Components.h"
#include "scene/EntitySnapshot.h"
#include "scene/Registry.h"

namespace Lmf {

// What the editor is looking at; put back with the step so the user sees what they edited.
struct EditorFocus {
    EntityHandle selectedEntity = kNullEntity;
    EntityHandle animationEntity = kNullEntity;
    bool showAnimationEditor = false;
};

// The world an edit touches, passed to Undo and Redo.
struct EditTarget {
    Scene& scene;
    EnvironmentSettings& environment;
    EditorFocus& focus;
    std::string& scenePath; // the scene file the editor has open
};

struct EditStep {
    // One entity's state; none means the entity does not exist in that state.
    struct EntityState {
        EntityHandle entity = kNullEntity;
        std::optional<EntitySnapshot> state;
    };

    std::optional<EntityState> entity;
    std::optional<EnvironmentSettings> environment;
    std::optional<Scene> scene; // a whole scene, for a load
    std::optional<std::string> scenePath; // the open scene file, for opening another one
    EditorFocus focus;
    std::string name; // what the user did, as "Edit" > "Undo ..." shows it: "Delete \"Crate\""
};

// "Move \"Player\"": an action on one entity, named by its tag.
std::string EntityStepName(std::string_view action, std::string_view tag);
// The tag an entity's steps are named by; empty when it has none.
std::string_view TagOf(Scene& scene, EntityHandle entity);

// Steps that record the state before an edit; make them just before changing anything
// (EntityCreated just after, since the entity has no identifier before). An entity's step is
// named by its action and the entity's tag.
EditStep EntityEdited(Scene& scene, EntityHandle entity, const EditorFocus& focus, std::string_view action);
EditStep EntityCreated(Scene& scene, EntityHandle entity, const EditorFocus& focus, std::string_view action);
EditStep EnvironmentEdited(const EnvironmentSettings& environment, const EditorFocus& focus, std::string name);
EditStep SceneReplaced(const Scene& scene, const EnvironmentSettings& environment, const EditorFocus& focus,
                       std::string name);
// A load that also changes which scene file is open (opening a scene, a new scene).
EditStep SceneOpened(const Scene& scene, const EnvironmentSettings& environment, const EditorFocus& focus,
                     std::string name, const std::string& scenePath);

class History {
public:
    static constexpr std::size_t kKeptSteps = 100;
    static constexpr std::size_t kKeptBytes = 256u << 20;

    // keptBytes caps what the steps hold (EstimatedBytes); tests use a small cap.
    explicit History(std::size_t keptBytes = kKeptBytes) : keptBytes(keptBytes) {}

    // A new edit: clears what could be redone; the oldest steps go beyond kKeptSteps or the
    // byte cap. A step larger than the cap on its own is not kept, and neither is any older
    // one (they apply to the scene before it): one line says the edit cannot be undone.
    // Undo and redo swap what a step holds with the world, adding no memory in all, so the
    // cap is kept here. Ignored while paused (play mode).
    void Push(EditStep step);

    bool CanUndo() const { return !paused && !undoSteps.empty(); }
    bool CanRedo() const { return !paused && !redoSteps.empty(); }
    void Undo(const EditTarget& target);
    void Redo(const EditTarget& target);
    // The name of the step Undo or Redo would apply; empty when there is none.
    std::string_view UndoName() const;
    std::string_view RedoName() const;

    // Whether the scene differs from its file: every step pushed, undone or redone sets it, so no
    // recorded edit can leave it clear. The editor clears it when the scene and its file agree
    // again (a save, a load, an open) and sets it when the file changes under the scene.
    bool Unsaved() const { return unsaved; }
    void MarkSaved() { unsaved = false; }
    void MarkUnsaved() { unsaved = true; }

    // In play mode nothing is recorded and undo and redo do nothing.
    void SetPaused(bool value) { paused = value; }
    bool Paused() const { return paused; }

    std::size_t UndoCount() const { return undoSteps.size(); }
    std::size_t RedoCount() const { return redoSteps.size(); }

private:
    void DropOldest();

    std::deque<EditStep> undoSteps;
    std::deque<EditStep> redoSteps;
    bool paused = false;
    bool unsaved = false;
    std::size_t keptBytes;
    std::size_t heldBytes = 0; // of the undo and redo steps together
};

} // namespace Lmf
