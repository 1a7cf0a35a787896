/*
 * Turns the many small changes of a held widget into one recorded step. BeginWidgetEdits copies
 * the state before the widgets run, TrackWidget opens an edit from that copy and marks changes,
 * and EndWidgetEdits commits once nothing is held. All of it lives in state.widgetEdit, so the
 * calls must come in that order each frame.
 */
#include "editor/WidgetEdit.h"

#include <imgui.h>

#include "editor/EditorState.h"

namespace Lmf {

void CommitWidgetEdit(EditorState& state)
{
    WidgetEdit& edit = state.widgetEdit;
    if (edit.open && edit.edited)
        state.Record(std::move(*edit.open));
    // Moving the step out leaves the optional engaged, so it needs the reset; an unchanged edit is
    // dropped here without a step.
    edit.open.reset();
    edit.edited = false;
}

void BeginWidgetEdits(EditorState& state, Scene& scene, const EnvironmentSettings& environment)
{
    WidgetEdit& edit = state.widgetEdit;
    edit.entityAtFrameStart = {state.selectedEntity, CaptureIfValid(scene, state.selectedEntity)};
    edit.entityTagAtFrameStart = TagOf(scene, state.selectedEntity);
    edit.environmentAtFrameStart = environment;
    edit.focusAtFrameStart = state.Focus();
}

void TrackWidget(EditorState& state, WidgetSubject subject, std::string_view action, bool edited)
{
    WidgetEdit& edit = state.widgetEdit;
    const bool activated = ImGui::IsItemActivated();
    if (activated)
        CommitWidgetEdit(state); // focus moved straight from another widget
    // Also a widget still held after its edit was committed early, by a load or STOP.
    if (activated || (!edit.open && ImGui::IsItemActive())) {
        if (subject == WidgetSubject::Environment)
            edit.open = EnvironmentEdited(edit.environmentAtFrameStart, edit.focusAtFrameStart, std::string(action));
        else
            edit.open = EditStep{.entity = edit.entityAtFrameStart,
                                 .focus = edit.focusAtFrameStart,
                                 .name = EntityStepName(action, edit.entityTagAtFrameStart)};
    }
    // Stays set until the commit, so later frames without a change do not lose the step.
    if (edit.open && (edited || ImGui::IsItemEdited()))
        edit.edited = true;
}

void EndWidgetEdits(EditorState& state, bool heldElsewhere)
{
    if (!ImGui::IsAnyItemActive() && !heldElsewhere)
        CommitWidgetEdit(state);
}

} // namespace Lmf
