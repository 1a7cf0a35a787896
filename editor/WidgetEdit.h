#pragma once
// Edits made through a widget held across frames (a drag, a colour picker, a text field being
// typed in, the gizmo) become one step each, from the widget's activation to its release.

#include <optional>
#include <string>
#include <string_view>

#include "editor/History.h"

namespace Lmf {

struct EditorState;

enum class WidgetSubject { SelectedEntity, Environment };

struct WidgetEdit {
    // The state at the start of this frame, before any widget ran: a widget may already change
    // its value in the frame it is activated (a click in a colour picker does).
    EditStep::EntityState entityAtFrameStart;
    std::string entityTagAtFrameStart; // names the step
    EnvironmentSettings environmentAtFrameStart;
    EditorFocus focusAtFrameStart;

    std::optional<EditStep> open; // the edit in progress, as the state it started from
    bool edited = false;
};

// At the start of the panels: the frame-start state.
void BeginWidgetEdits(EditorState& state, Scene& scene, const EnvironmentSettings& environment);

// Right after an editing widget: its activation opens an edit of subject; edited (or the
// widget's own edited flag) marks that it changed something. The step is named by action, and
// for an entity also by its tag ("Move \"Player\"").
void TrackWidget(EditorState& state, WidgetSubject subject, std::string_view action, bool edited = false);

// At the end of the panels: once no widget is held (here, or elsewhere: in another window's UI
// context), a changed edit becomes one step.
void EndWidgetEdits(EditorState& state, bool heldElsewhere = false);

// Before anything replaces the whole scene (a load, STOP): the edit in progress becomes its own
// step now, while the state it holds belongs to the scene it was made in. A widget still held
// afterwards starts a new edit from the new scene.
void CommitWidgetEdit(EditorState& state);

} // namespace Lmf
