#include "editor/WidgetEdit.h"

#include <imgui.h>

#include "editor/EditorState.h"

namespace Lmf {

namespace {

void Commit(EditorState& state)
{
    WidgetEdit& edit = state.widgetEdit;
    if (edit.open && edit.edited)
        state.history.Push(std::move(*edit.open));
    edit.open.reset();
    edit.edited = false;
}

} // namespace

void BeginWidgetEdits(EditorState& state, Scene& scene, const EnvironmentSettings& environment)
{
    WidgetEdit& edit = state.widgetEdit;
    edit.entityAtFrameStart = {state.selectedEntity, CaptureIfValid(scene, state.selectedEntity)};
    edit.environmentAtFrameStart = environment;
    edit.focusAtFrameStart = state.Focus();
}

void TrackWidget(EditorState& state, WidgetSubject subject, bool edited)
{
    WidgetEdit& edit = state.widgetEdit;
    if (ImGui::IsItemActivated()) {
        Commit(state); // focus moved straight from another widget
        if (subject == WidgetSubject::Environment)
            edit.open = EnvironmentEdited(edit.environmentAtFrameStart, edit.focusAtFrameStart);
        else
            edit.open = EditStep{edit.entityAtFrameStart, std::nullopt, std::nullopt, edit.focusAtFrameStart};
    }
    if (edit.open && (edited || ImGui::IsItemEdited()))
        edit.edited = true;
}

void EndWidgetEdits(EditorState& state)
{
    if (!ImGui::IsAnyItemActive())
        Commit(state);
}

} // namespace Lmf
