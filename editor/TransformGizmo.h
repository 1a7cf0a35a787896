#pragma once
// The on-screen translate / rotate / scale gizmo, drawn into the current window.

#include <cstdint>

#include "editor/GizmoMath.h"
#include "scene/Components.h"

namespace Lmf {

// Draws the gizmo for transform over the image at view and lets the left mouse drag it; call
// right after the item that covers the image (its hover and active state drive the gizmo).
// While a drag is in progress (drag.axis >= 0, from the press to the release) writes the one field
// the operation names and returns true; with snap, in whole steps from where the drag started.
bool ManipulateTransform(GizmoDrag& drag, const GizmoView& view, std::int32_t operation, TransformComponent& transform,
                         const GizmoSnap* snap = nullptr);

} // namespace Lmf
