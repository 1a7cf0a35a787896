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
    if (step.scenePath)
        std::swap(target.scenePath, *step.scenePath);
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

std::string EntityStepName(std::string_view action, std::string_view tag)
{
    return std::string(action) + " \"" + std::string(tag) + "\"";
}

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
    redoSteps.clear();
    undoSteps.push_back(std::move(step));
    if (undoSteps.size() > kKeptSteps)
        undoSteps.pop_front();
}

std::string_view History::UndoName() const { return CanUndo() ? undoSteps.back().name : std::string_view(); }

std::string_view History::RedoName() const { return CanRedo() ? redoSteps.back().name : std::string_view(); }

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
