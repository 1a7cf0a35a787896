#pragma once
// The transform gizmo's geometry and drag maths, kept free of the UI library and of GL so it
// can be checked on its own. Screen points are in window pixels, y down.

#include <cstdint>
#include <optional>

#include <glm/glm.hpp>

#include "render/CameraMatrices.h"

namespace Lmf {

// Operation values, bit-compatible with the usual gizmo libraries.
inline constexpr std::int32_t kGizmoTranslate = 7;
inline constexpr std::int32_t kGizmoRotate = 120;
inline constexpr std::int32_t kGizmoScale = 896;

// T * Rx * Ry * Rz * S with angles in degrees: the same matrix TransformComponent draws with.
glm::mat4 RecomposeMatrixFromComponents(const glm::vec3& position, const glm::vec3& rotationDegrees,
                                        const glm::vec3& scale);
// The inverse of the above for matrices without shear; angles come back in degrees.
void DecomposeMatrixToComponents(const glm::mat4& matrix, glm::vec3& position, glm::vec3& rotationDegrees,
                                 glm::vec3& scale);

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

// The gizmo in world space: centred on the entity, along its local axes, sized to a fixed
// share of the image height whatever the distance.
struct GizmoGeometry {
    glm::vec3 center{0.0f};
    glm::vec3 axes[3]{};
    float length = 1.0f;
};
std::optional<GizmoGeometry> ComputeGizmoGeometry(const GizmoView& view, const glm::mat4& model);

// The ring of the rotate gizmo around one axis, as a closed polyline in world space.
inline constexpr int kRingSegments = 48;
glm::vec3 RingPoint(const GizmoGeometry& gizmo, int axis, int segment);

// The axis (0, 1, 2) whose handle is under the mouse, or -1.
int PickGizmoAxis(const GizmoView& view, const GizmoGeometry& gizmo, std::int32_t operation, const glm::vec2& mouse);

// A drag in progress: what was grabbed and the state it started from.
struct GizmoDrag {
    int axis = -1; // -1: no drag
    std::int32_t operation = kGizmoTranslate;
    GizmoGeometry gizmo;
    glm::mat4 startMatrix{1.0f};
    glm::vec3 planeNormal{0.0f};
    glm::vec3 startHit{0.0f};
};

// Starts dragging the handle under the mouse; false (and no drag) when there is none.
bool BeginGizmoDrag(GizmoDrag& drag, const GizmoView& view, std::int32_t operation, const glm::mat4& model,
                    const glm::vec2& mouse);
// The model matrix for the mouse at its current place. Translate changes the position only,
// rotate the orientation only, scale one axis' scale only.
glm::mat4 DragGizmo(const GizmoDrag& drag, const GizmoView& view, const glm::vec2& mouse);

} // namespace Lmf
