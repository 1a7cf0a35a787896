#pragma once
// The transform gizmo's geometry and drag maths, kept free of the UI library and of GL so it
// can be checked on its own. Screen points are in window pixels, y down.

#include <cstdint>
#include <optional>

#include <glm/glm.hpp>

#include "render/CameraMatrices.h"
#include "scene/Components.h"

namespace Lmf {

// Operation values, bit-compatible with the usual gizmo libraries.
inline constexpr std::int32_t kGizmoTranslate = 7;
inline constexpr std::int32_t kGizmoRotate = 120;
inline constexpr std::int32_t kGizmoScale = 896;

// T * Rx * Ry * Rz * S with angles in degrees: the same matrix TransformComponent draws with.
glm::mat4 RecomposeMatrixFromComponents(const glm::vec3& position, const glm::vec3& rotationDegrees,
                                        const glm::vec3& scale);
// The inverse of the above for matrices without shear, written into fields. What a matrix cannot
// tell is taken from what fields already holds: the signs of the scale, the rotation when a scale
// is zero, and which of the equivalent angle triples (the one nearest the stored angles).
void DecomposeMatrixToComponents(const glm::mat4& matrix, TransformComponent& fields);

// Where the camera's image is shown on screen.
struct GizmoView {
    CameraMatrices camera; // the editor camera
    glm::vec2 origin{0.0f}; // top-left of the image
    glm::vec2 size{1.0f};
};

std::optional<glm::vec2> ProjectToScreen(const GizmoView& view, const glm::vec3& world); // none behind the camera

struct Ray {
    glm::vec3 origin;
    glm::vec3 direction; // unit length
};
Ray ScreenRay(const GizmoView& view, const glm::vec2& screen);

// The gizmo in world space: centred on the entity, along the axes of its rotation (its scale,
// zero or mirrored, plays no part), sized to a fixed share of the image height whatever the distance.
struct GizmoGeometry {
    glm::vec3 center{0.0f};
    glm::vec3 axes[3]{};
    float length = 1.0f;
    glm::vec3 toCamera{0.0f, 0.0f, 1.0f}; // unit, from the centre
};
std::optional<GizmoGeometry> ComputeGizmoGeometry(const GizmoView& view, const TransformComponent& transform);

// Arrows and scale handles pointing within a few degrees of the camera are a dot on screen that
// no mouse move can follow, so they are neither drawn nor picked. Rings are always shown.
bool IsHandleShown(const GizmoGeometry& gizmo, std::int32_t operation, int axis);

// The ring of the rotate gizmo around one axis, as a closed polyline in world space.
inline constexpr int kRingSegments = 48;
glm::vec3 RingPoint(const GizmoGeometry& gizmo, int axis, int segment);

// The shown axis (0, 1, 2) whose handle is under the mouse, or -1.
int PickGizmoAxis(const GizmoView& view, const GizmoGeometry& gizmo, std::int32_t operation, const glm::vec2& mouse);

// A drag in progress, from the press on a handle to the release: what was grabbed and the
// state it started from.
struct GizmoDrag {
    int axis = -1; // -1: no drag
    std::int32_t operation = kGizmoTranslate;
    GizmoGeometry gizmo;
    TransformComponent start;
    glm::vec2 startMouse{0.0f};
    glm::vec3 planeNormal{0.0f};
    glm::vec3 startHit{0.0f};
};

// The steps a snapped drag moves in, from where it started: world units along the axis,
// degrees about it, and scale.
struct GizmoSnap {
    float translate = 0.5f;
    float rotate = 15.0f;
    float scale = 0.1f;
};

// The multiple of step nearest value; value itself for a step that is not above zero.
float SnapToStep(float value, float step);

// Starts dragging the handle under the mouse; false (and no drag) when there is none.
bool BeginGizmoDrag(GizmoDrag& drag, const GizmoView& view, std::int32_t operation,
                    const TransformComponent& transform, const glm::vec2& mouse);
// Writes into transform only the field the drag's operation names, for the mouse at its current
// place: translate the position, rotate the rotation, scale one axis' scale (sign kept). When the
// mouse gives no answer (its ray misses the drag plane or meets it behind the camera) transform
// is left as the last answer put it. With snap, the change from the drag's start is a whole
// number of the operation's steps; a snapped scale still never reaches zero or flips its sign.
void DragGizmo(const GizmoDrag& drag, const GizmoView& view, const glm::vec2& mouse, TransformComponent& transform,
               const GizmoSnap* snap = nullptr);

} // namespace Lmf
