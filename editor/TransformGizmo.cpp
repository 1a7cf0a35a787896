/*
 * Runs one frame of the gizmo against Dear ImGui's last item: activation starts a drag, the held
 * item feeds the mouse to it, and the handles are then drawn into the window's draw list. Only
 * drag carries over from frame to frame. The transform is written before the geometry is computed,
 * so the handles already show the new pose.
 */
#include "editor/TransformGizmo.h"

#include <imgui.h>

namespace Lmf {

namespace {

constexpr float kLineThickness = 3.0f;
constexpr float kHandleSize = 6.0f;
const ImU32 kAxisColors[3] = {IM_COL32(230, 60, 60, 255), IM_COL32(60, 200, 60, 255), IM_COL32(60, 100, 240, 255)};
const ImU32 kHighlightColor = IM_COL32(255, 200, 40, 255);

ImVec2 ToImVec(const glm::vec2& v) { return ImVec2(v.x, v.y); }

void DrawAxis(ImDrawList& list, const GizmoView& view, const GizmoGeometry& gizmo, std::int32_t operation, int axis,
              ImU32 color)
{
    if (operation == kGizmoRotate) {
        // A segment with an end that does not project is skipped alone; the rest of the ring still
        // appears.
        for (int s = 0; s < kRingSegments; ++s) {
            const auto a = ProjectToScreen(view, RingPoint(gizmo, axis, s));
            const auto b = ProjectToScreen(view, RingPoint(gizmo, axis, s + 1));
            if (a && b)
                list.AddLine(ToImVec(*a), ToImVec(*b), color, kLineThickness);
        }
        return;
    }
    const auto start = ProjectToScreen(view, gizmo.center);
    const auto end = ProjectToScreen(view, gizmo.center + gizmo.axes[axis] * gizmo.length);
    if (!start || !end)
        return;
    list.AddLine(ToImVec(*start), ToImVec(*end), color, kLineThickness);
    if (operation == kGizmoScale) {
        const ImVec2 half(kHandleSize, kHandleSize);
        list.AddRectFilled(ImVec2(end->x - half.x, end->y - half.y), ImVec2(end->x + half.x, end->y + half.y), color);
        return;
    }
    // An axis seen end-on has almost no length on screen, and normalizing it could divide by zero,
    // so the arrow then points right. With end (100, 50) and along (1, 0), the tip is (112, 50)
    // and the base corners are (100, 56) and (100, 44).
    const glm::vec2 along = glm::length(*end - *start) > 1e-3f ? glm::normalize(*end - *start) : glm::vec2(1, 0);
    const glm::vec2 side(-along.y, along.x);
    const float arrow = 2.0f * kHandleSize;
    list.AddTriangleFilled(ToImVec(*end + along * arrow), ToImVec(*end + side * kHandleSize),
                           ToImVec(*end - side * kHandleSize), color);
}

} // namespace

bool ManipulateTransform(GizmoDrag& drag, const GizmoView& view, std::int32_t operation, TransformComponent& transform,
                         const GizmoSnap* snap)
{
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    const glm::vec2 mousePoint(mouse.x, mouse.y);

    if (ImGui::IsItemActivated())
        BeginGizmoDrag(drag, view, operation, transform, mousePoint);
    // Must precede the dragging test: once the item is no longer active, nothing more is written
    // and the result is false.
    if (!ImGui::IsItemActive())
        drag.axis = -1;
    const bool dragging = drag.axis >= 0;
    if (dragging)
        DragGizmo(drag, view, mousePoint, transform, snap);

    const auto gizmo = ComputeGizmoGeometry(view, transform);
    // The drag may already have written the transform, so the caller must still hear of it.
    if (!gizmo)
        return dragging;
    const int highlighted =
        dragging ? drag.axis : (ImGui::IsItemHovered() ? PickGizmoAxis(view, *gizmo, operation, mousePoint) : -1);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    for (int axis = 0; axis < 3; ++axis) {
        // The highlighted axis is drawn even when its handle would be hidden, so a dragged one
        // cannot vanish.
        if (axis == highlighted || IsHandleShown(*gizmo, operation, axis))
            DrawAxis(list, view, *gizmo, operation, axis, axis == highlighted ? kHighlightColor : kAxisColors[axis]);
    }
    if (const auto center = ProjectToScreen(view, gizmo->center))
        list.AddCircleFilled(ToImVec(*center), kHandleSize * 0.75f, IM_COL32(240, 240, 240, 255));
    return dragging;
}

} // namespace Lmf
