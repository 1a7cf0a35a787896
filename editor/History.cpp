/*
 * Keeps two stacks of edit steps and moves the newest from one to the other for undo and redo.
 * Callers build a step with one of the functions that record the state before an edit, and hand it
 * to Push. Undo and Redo go through Move, which calls Apply to swap the recorded state with the
 * live one. Both stacks share heldBytes, so whatever adds, drops or alters a step must adjust that
 * total.
 */
#include "editor/History.h"

#include <cstdio>
#include <string>
#include <utility>

#include "editor/StepBytes.h"
#include "base/ConsoleLog.h"

namespace Lmf {

namespace {

// Swaps the step's state with the target's: afterwards the target is as the step held it, and
// the step holds what the target was, ready to be applied the other way.
void Apply(EditStep& step, const EditTarget& target)
{
    if (step.scene)
        std::swap(target.scene, *step.scene);
    if (auto& change = step.entity) {
        // The capture must come before PutEntity, which replaces the live state. When a creation
        // is undone, change->state is empty and current takes the entity's snapshot, so the step
        // then holds what redo needs.
        std::optional<EntitySnapshot> current = CaptureIfValid(target.scene, change->entity);
        PutEntity(target.scene, change->entity, change->state);
        change->state = std::move(current);
    }
    if (step.environment)
        std::swap(target.environment, *step.environment);
    if (step.scenePath)
        std::swap(target.scenePath, *step.scenePath);
    std::swap(target.focus, step.focus);
}

// Moves the newest step of from onto to, applying it on the way; heldBytes follows what the
// step holds afterwards. Returns whether there was one.
bool Move(std::deque<EditStep>& from, std::deque<EditStep>& to, const EditTarget& target, std::size_t& heldBytes)
{
    if (from.empty())
        return false;
    EditStep step = std::move(from.back());
    from.pop_back();
    // Subtract before Apply and add after, because the swap can change the size: a creation's step
    // holds no snapshot until it is undone.
    heldBytes -= EstimatedBytes(step);
    Apply(step, target);
    heldBytes += EstimatedBytes(step);
    to.push_back(std::move(step));
    return true;
}

std::string Mebibytes(std::size_t bytes)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return text;
}

} // namespace

std::string EntityStepName(std::string_view action, std::string_view tag)
{
    return std::string(action) + " \"" + std::string(tag) + "\"";
}

// The view points into the component's own string, so use or copy it before the tag or its storage
// changes.
std::string_view TagOf(Scene& scene, EntityHandle entity)
{
    const TagComponent* tag = scene.valid(entity) ? scene.try_get<TagComponent>(entity) : nullptr;
    return tag ? std::string_view(tag->tag) : std::string_view();
}

EditStep EntityEdited(Scene& scene, EntityHandle entity, const EditorFocus& focus, std::string_view action)
{
    return {.entity = EditStep::EntityState{.entity = entity, .state = CaptureIfValid(scene, entity)},
            .focus = focus,
            .name = EntityStepName(action, TagOf(scene, entity))};
}

EditStep EntityCreated(Scene& scene, EntityHandle entity, const EditorFocus& focus, std::string_view action)
{
    return {.entity = EditStep::EntityState{.entity = entity, .state = std::nullopt},
            .focus = focus,
            .name = EntityStepName(action, TagOf(scene, entity))};
}

EditStep EnvironmentEdited(const EnvironmentSettings& environment, const EditorFocus& focus, std::string name)
{
    return {.environment = environment, .focus = focus, .name = std::move(name)};
}

EditStep SceneReplaced(const Scene& scene, const EnvironmentSettings& environment, const EditorFocus& focus,
                       std::string name)
{
    return {.environment = environment, .scene = scene.clone(), .focus = focus, .name = std::move(name)};
}

EditStep SceneOpened(const Scene& scene, const EnvironmentSettings& environment, const EditorFocus& focus,
                     std::string name, const std::string& scenePath)
{
    EditStep step = SceneReplaced(scene, environment, focus, std::move(name));
    step.scenePath = scenePath;
    return step;
}

void History::Push(EditStep step)
{
    if (paused)
        return;
    // Set before the size check, so an edit too large to record still counts as unsaved.
    unsaved = true;
    for (EditStep& redo : redoSteps)
        heldBytes -= EstimatedBytes(redo);
    redoSteps.clear();
    const std::size_t bytes = EstimatedBytes(step);
    // The redo steps are already gone here, so dropping every undo step brings heldBytes back to
    // 0.
    if (bytes > keptBytes) {
        while (!undoSteps.empty())
            DropOldest();
        PrintLine("This action cannot be undone: undoing it would need " + Mebibytes(bytes) + ", more than the " +
                  Mebibytes(keptBytes) + " the undo history keeps, so the history is now empty");
        return;
    }
    undoSteps.push_back(std::move(step));
    heldBytes += bytes;
    // With a cap of 100 bytes and steps of 60 and 30 held, pushing 50 makes 140; dropping the 60
    // leaves 80 and the loop stops.
    while (undoSteps.size() > 1 && (undoSteps.size() > kKeptSteps || heldBytes > keptBytes))
        DropOldest();
}

void History::DropOldest()
{
    heldBytes -= EstimatedBytes(undoSteps.front());
    undoSteps.pop_front();
}

std::string_view History::UndoName() const { return CanUndo() ? undoSteps.back().name : std::string_view(); }

std::string_view History::RedoName() const { return CanRedo() ? redoSteps.back().name : std::string_view(); }

void History::Undo(const EditTarget& target)
{
    // Undoing back to the state last saved still marks the scene unsaved, since no saved position
    // is kept in the stacks.
    if (!paused && Move(undoSteps, redoSteps, target, heldBytes))
        unsaved = true;
}

void History::Redo(const EditTarget& target)
{
    if (!paused && Move(redoSteps, undoSteps, target, heldBytes))
        unsaved = true;
}

} // namespace Lmf
