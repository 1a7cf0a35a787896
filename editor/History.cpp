#include "editor/History.h"

#include <utility>

namespace Lmf {

namespace {

// Swaps the step's state with the target's: afterwards the target is as the step held it, and
// the step holds what the target was, ready to be applied the other way.
void Apply(EditStep& step, const EditTarget& target)
{
    if (step.scene)
        std::swap(target.scene, *step.scene);
    if (auto& change = step.entity) {
        std::optional<EntitySnapshot> current = CaptureIfValid(target.scene, change->entity);
        PutEntity(target.scene, change->entity, change->state);
        change->state = std::move(current);
    }
    if (step.environment)
        std::swap(target.environment, *step.environment);
    std::swap(target.focus, step.focus);
}

// Moves the newest step of from onto to, applying it on the way.
void Move(std::deque<EditStep>& from, std::deque<EditStep>& to, const EditTarget& target)
{
    if (from.empty())
        return;
    EditStep step = std::move(from.back());
    from.pop_back();
    Apply(step, target);
    to.push_back(std::move(step));
}

} // namespace

EditStep EntityEdited(Scene& scene, EntityHandle entity, const EditorFocus& focus)
{
    return {EditStep::EntityState{entity, CaptureIfValid(scene, entity)}, std::nullopt, std::nullopt, focus};
}

EditStep EntityCreated(EntityHandle entity, const EditorFocus& focus)
{
    return {EditStep::EntityState{entity, std::nullopt}, std::nullopt, std::nullopt, focus};
}

EditStep EnvironmentEdited(const EnvironmentSettings& environment, const EditorFocus& focus)
{
    return {std::nullopt, environment, std::nullopt, focus};
}

EditStep SceneReplaced(const Scene& scene, const EnvironmentSettings& environment, const EditorFocus& focus)
{
    return {std::nullopt, environment, scene.clone(), focus};
}

void History::Push(EditStep step)
{
    if (paused)
        return;
    redoSteps.clear();
    undoSteps.push_back(std::move(step));
    if (undoSteps.size() > kKeptSteps)
        undoSteps.pop_front();
}

void History::Undo(const EditTarget& target)
{
    if (!paused)
        Move(undoSteps, redoSteps, target);
}

void History::Redo(const EditTarget& target)
{
    if (!paused)
        Move(redoSteps, undoSteps, target);
}

} // namespace Lmf
