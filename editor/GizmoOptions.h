#pragma once
// What "Gizmos" in "Settings" sets besides the operation: the ground grid, the collider wires
// and snapping. They belong to the editor, not to a scene, so imgui.ini keeps them with the layout.

#include <string>
#include <string_view>

#include "editor/GizmoMath.h"

namespace Lmf {

struct GizmoOptions {
    bool showGrid = true;
    bool showColliders = false; // every entity's; the selected entity's collider is always drawn
    bool snap = false;          // Control held during a drag snaps too
    GizmoSnap steps;
};

// The options as the lines of their imgui.ini section, "Key=value" each.
std::string SerialiseGizmoOptions(const GizmoOptions& options);
// Reads one such line into options. A line that names no option or holds a value the option
// cannot take (a step must be a finite number above zero) says so in one line and changes nothing.
void ReadGizmoOptionLine(GizmoOptions& options, std::string_view line);

// Reads and writes the options as the [Gizmos][Options] section of imgui.ini. Before the first
// frame, which reads the file.
void InstallGizmoSettings(GizmoOptions& options);
// After the user changed one: imgui.ini is written again, as for a layout change.
void MarkGizmoOptionsChanged();

} // namespace Lmf
