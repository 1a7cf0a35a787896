// The animation editor's window. Its preview, playback and clip widgets are not built yet.
#include <imgui.h>

#include "editor/Panels.h"

namespace Lmf {

void DrawAnimationEditor(EditorState& state, Scene&, std::uint32_t)
{
    ImGui::Begin("Editeur de modele 3D anime", &state.showAnimationEditor);
    ImGui::End();
}

} // namespace Lmf
