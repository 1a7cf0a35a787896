#include "editor/PlayRecord.h"

#include <utility>

namespace Lmf {

PlayRecord RecordBeforePlay(const Scene& scene, const EnvironmentSettings& environment, const EditorState& state)
{
    return {scene.clone(), environment, state.Focus()};
}

void RestoreAfterPlay(PlayRecord&& record, Scene& scene, EnvironmentSettings& environment, EditorState& state)
{
    scene = std::move(record.scene);
    environment = std::move(record.environment);
    state.SetFocus(record.focus);
}

} // namespace Lmf
