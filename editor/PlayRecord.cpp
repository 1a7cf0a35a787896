/*
 * Copies the scene, environment and focus into record on entering play mode and moves them back on
 * leaving it.
 */
#include "editor/PlayRecord.h"

#include <utility>

#include "editor/WidgetEdit.h"

namespace Lmf {

void SwitchPlayMode(SceneState& mode, std::optional<PlayRecord>& record, Scene& scene,
                    EnvironmentSettings& environment, EditorState& state)
{
    CommitWidgetEdit(state); // in play mode, while still paused: dropped
    if (mode == SceneState::Edit) {
        // Must follow the commit above, because Push ignores steps while paused.
        state.history.SetPaused(true);
        record = PlayRecord{scene.clone(), environment, state.Focus()};
        mode = SceneState::Play;
        return;
    }
    if (record) {
        scene = std::move(record->scene);
        environment = std::move(record->environment);
        state.SetFocus(record->focus);
        record.reset();
    }
    // Recording resumes only after the restore, so the kept undo steps meet the scene they were
    // made for.
    state.history.SetPaused(false);
    mode = SceneState::Edit;
}

} // namespace Lmf
