#include "editor/GizmoMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

namespace Lmf {

namespace {

constexpr float kRadiansToDegrees = 1.0f / kDegreesToRadians;
constexpr float kPi = 3.14159265f;
constexpr float kGizmoHeightShare = 0.2f; // axis length as a share of the image height
constexpr float kPickRadius = 8.0f;       // pixels
constexpr float kMinScaleFactor = 0.001f;
constexpr float kEndOnCosine = 0.9961947f;   // cos 5°: an arrow closer than this to the view line is hidden
constexpr float kEdgeOnRingSine = 0.3420201f; // sin 20°: a ring closer than this to edge-on turns by screen distance
// Near the horizon of the drag plane one pixel reaches arbitrarily far; a drag goes at most this
// many times what the grabbed arrow's own length on screen gives per pixel.
constexpr float kMaxStretch = 4.0f;

float DistanceToSegment(const glm::vec2& p, const glm::vec2& a, const glm::vec2& b)
{
    const glm::vec2 ab = b - a;
    const float lengthSquared = glm::dot(ab, ab);
    const float t = lengthSquared > 0.0f ? std::clamp(glm::dot(p - a, ab) / lengthSquared, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

// Distance in pixels from the mouse to a world-space segment; none if it is behind the camera.
std::optional<float> ScreenDistance(const GizmoView& view, const glm::vec3& a, const glm::vec3& b,
                                    const glm::vec2& mouse)
{
    const auto sa = ProjectToScreen(view, a);
    const auto sb = ProjectToScreen(view, b);
    if (!sa || !sb)
        return std::nullopt;
    return DistanceToSegment(mouse, *sa, *sb);
}

// The screen vector of a gizmo-length step from the centre along direction.
std::optional<glm::vec2> ScreenStep(const GizmoView& view, const GizmoGeometry& gizmo, const glm::vec3& direction)
{
    const auto center = ProjectToScreen(view, gizmo.center);
    const auto tip = ProjectToScreen(view, gizmo.center + direction * gizmo.length);
    if (!center || !tip)
        return std::nullopt;
    return *tip - *center;
}

// Only hits in front of the camera count: one behind it would throw the entity the other way.
std::optional<glm::vec3> IntersectPlane(const Ray& ray, const glm::vec3& point, const glm::vec3& normal)
{
    const float denominator = glm::dot(ray.direction, normal);
    if (std::abs(denominator) < 1e-6f)
        return std::nullopt;
    const float t = glm::dot(point - ray.origin, normal) / denominator;
    if (t <= 0.0f)
        return std::nullopt;
    return ray.origin + ray.direction * t;
}

glm::vec3 CameraPosition(const GizmoView& view) { return glm::vec3(glm::inverse(view.camera.view)[3]); }

glm::mat3 RotationMatrix(const glm::vec3& degrees)
{
    return glm::mat3(RecomposeMatrixFromComponents(glm::vec3(0.0f), degrees, glm::vec3(1.0f)));
}

float NearestTurn(float degrees, float reference)
{
    return degrees + 360.0f * std::round((reference - degrees) / 360.0f);
}

// The angles (degrees) of r = Rx(a) Ry(b) Rz(c) for a given a; r[column][row]. b and c follow
// from a exactly, so a noisy a near gimbal lock still gives back the same matrix.
glm::vec3 AnglesForFirst(const glm::mat3& r, float a)
{
    const float ca = std::cos(a);
    const float sa = std::sin(a);
    const float b = std::atan2(r[2][0], ca * r[2][2] - sa * r[2][1]);
    const float c = std::atan2(ca * r[0][1] + sa * r[0][2], ca * r[1][1] + sa * r[1][2]);
    return glm::vec3(a, b, c) * kRadiansToDegrees;
}

// Of the angle triples that give rotation r, the one nearest reference (degrees), so that the
// stored angles move continuously instead of jumping to an equivalent triple.
glm::vec3 RotationDegreesNear(const glm::mat3& r, const glm::vec3& reference)
{
    const float a = std::atan2(-r[2][1], r[2][2]);
    const bool gimbalLock = std::hypot(r[2][1], r[2][2]) < 1e-5f; // b = ±90°: only a ± c is defined
    const float firstAngles[2] = {gimbalLock ? reference.x * kDegreesToRadians : a, a + kPi};
    glm::vec3 best{0.0f};
    float bestDistance = std::numeric_limits<float>::infinity();
    for (int i = 0; i < (gimbalLock ? 1 : 2); ++i) {
        glm::vec3 angles = AnglesForFirst(r, firstAngles[i]);
        float distance = 0.0f;
        for (int k = 0; k < 3; ++k) {
            angles[k] = NearestTurn(angles[k], reference[k]);
            distance += std::abs(angles[k] - reference[k]);
        }
        if (distance < bestDistance) {
            bestDistance = distance;
            best = angles;
        }
    }
    return best;
}

// The plane through the gizmo that holds the drag: the ring's plane for rotation, otherwise the
// plane through the axis that faces the camera best.
glm::vec3 DragPlaneNormal(const GizmoGeometry& gizmo, std::int32_t operation, int axis)
{
    const glm::vec3 a = gizmo.axes[axis];
    if (operation == kGizmoRotate)
        return a;
    return glm::normalize(glm::cross(a, glm::cross(gizmo.toCamera, a)));
}

bool RingNearlyEdgeOn(const GizmoGeometry& gizmo, int axis)
{
    return std::abs(glm::dot(gizmo.axes[axis], gizmo.toCamera)) < kEdgeOnRingSine;
}

// The angle (radians) the ring has turned through. A ring seen nearly edge-on is a thin line
// whose plane the mouse ray meets at a grazing angle, so there the angle comes from the mouse's
// travel on screen: the ring's front point follows the mouse along the line.
std::optional<float> RingAngle(const GizmoDrag& drag, const GizmoView& view, const glm::vec2& mouse)
{
    const GizmoGeometry& gizmo = drag.gizmo;
    const glm::vec3 axis = gizmo.axes[drag.axis];
    if (RingNearlyEdgeOn(gizmo, drag.axis)) {
        const auto front = ScreenStep(view, gizmo, glm::normalize(glm::cross(axis, gizmo.toCamera)));
        if (!front || glm::dot(*front, *front) < 1.0f)
            return std::nullopt;
        return glm::dot(mouse - drag.startMouse, *front) / glm::dot(*front, *front);
    }
    const auto hit = IntersectPlane(ScreenRay(view, mouse), gizmo.center, drag.planeNormal);
    if (!hit)
        return std::nullopt;
    const glm::vec3 from = drag.startHit - gizmo.center;
    const glm::vec3 to = *hit - gizmo.center;
    return std::atan2(glm::dot(glm::cross(from, to), axis), glm::dot(from, to));
}

// How far along the grabbed axis the mouse has taken the drag, in world units.
std::optional<float> AxisTravel(const GizmoDrag& drag, const GizmoView& view, const glm::vec2& mouse)
{
    const glm::vec3 axis = drag.gizmo.axes[drag.axis];
    const auto hit = IntersectPlane(ScreenRay(view, mouse), drag.gizmo.center, drag.planeNormal);
    const auto arrow = ScreenStep(view, drag.gizmo, axis);
    if (!hit || !arrow || glm::length(*arrow) < 1.0f)
        return std::nullopt;
    const float limit = kMaxStretch * glm::length(mouse - drag.startMouse) * drag.gizmo.length / glm::length(*arrow);
    return std::clamp(glm::dot(*hit - drag.startHit, axis), -limit, limit);
}

// The stored scale times the drag's factor, which never reaches zero or flips the sign. A zero
// scale has nothing to multiply, so it grows by the travel itself, as a unit scale would.
float ScaledBy(float stored, float travel)
{
    if (stored == 0.0f)
        return std::copysign(std::max(0.0f, travel), stored);
    return stored * std::max(kMinScaleFactor, 1.0f + travel);
}

// A scale moved from start by whole steps, nearest to scaled; of the values on start's side of
// zero, as unsnapped scaling keeps it, the nearest to zero at the least. A zero start grows.
float SnappedScale(float start, float scaled, float step)
{
    const float snapped = start + SnapToStep(scaled - start, step);
    if (start == 0.0f || step <= 0.0f || snapped * start > 0.0f)
        return snapped;
    // Steps towards zero that leave some scale: just under |start| / step of them.
    const float stepsLeft = std::ceil(std::abs(start) / step - 1e-4f) - 1.0f;
    return start - std::copysign(std::max(0.0f, stepsLeft) * step, start);
}

} // namespace

float SnapToStep(float value, float step)
{
    if (!(step > 0.0f))
        return value;
    return std::round(value / step) * step;
}

glm::mat4 RecomposeMatrixFromComponents(const glm::vec3& position, const glm::vec3& rotationDegrees,
                                        const glm::vec3& scale)
{
    return TransformComponent{position, rotationDegrees, scale}.GetModelMatrix();
}

void DecomposeMatrixToComponents(const glm::mat4& matrix, TransformComponent& fields)
{
    fields.position = glm::vec3(matrix[3]);
    glm::mat3 r;
    bool flattened = false;
    for (int i = 0; i < 3; ++i) {
        const float length = glm::length(glm::vec3(matrix[i]));
        fields.scale[i] = std::copysign(length, fields.scale[i]);
        if (length < 1e-6f)
            flattened = true;
        else
            r[i] = glm::vec3(matrix[i]) / fields.scale[i];
    }
    if (flattened) // the matrix no longer holds the rotation: keep the stored one
        return;
    if (glm::determinant(r) < 0.0f) { // a mirror the stored signs do not have: put it on X
        fields.scale.x = -fields.scale.x;
        r[0] = -r[0];
    }
    fields.rotation = RotationDegreesNear(r, fields.rotation);
}

std::optional<glm::vec2> ProjectToScreen(const GizmoView& view, const glm::vec3& world)
{
    const glm::vec4 clip = view.camera.projection * view.camera.view * glm::vec4(world, 1.0f);
    if (clip.w <= 1e-5f)
        return std::nullopt;
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return view.origin + glm::vec2((ndc.x + 1.0f) * 0.5f, (1.0f - ndc.y) * 0.5f) * view.size;
}

Ray ScreenRay(const GizmoView& view, const glm::vec2& screen)
{
    const glm::vec2 unit = (screen - view.origin) / view.size;
    const glm::vec2 ndc(unit.x * 2.0f - 1.0f, 1.0f - unit.y * 2.0f);
    const glm::mat4 inverse = glm::inverse(view.camera.projection * view.camera.view);
    glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farPoint = inverse * glm::vec4(ndc, 1.0f, 1.0f);
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    return {glm::vec3(nearPoint), glm::normalize(glm::vec3(farPoint - nearPoint))};
}

std::optional<GizmoGeometry> ComputeGizmoGeometry(const GizmoView& view, const TransformComponent& transform)
{
    GizmoGeometry gizmo;
    gizmo.center = transform.position;
    const glm::vec4 clip = view.camera.projection * view.camera.view * glm::vec4(gizmo.center, 1.0f);
    if (clip.w <= 1e-5f || view.size.y <= 0.0f)
        return std::nullopt;
    // A world length L at depth w spans L * P[1][1] / w of the two NDC units of the height.
    gizmo.length = kGizmoHeightShare * 2.0f * clip.w / view.camera.projection[1][1];
    const glm::mat3 rotation = RotationMatrix(transform.rotation);
    for (int i = 0; i < 3; ++i)
        gizmo.axes[i] = rotation[i];
    gizmo.toCamera = glm::normalize(CameraPosition(view) - gizmo.center);
    return gizmo;
}

bool IsHandleShown(const GizmoGeometry& gizmo, std::int32_t operation, int axis)
{
    return operation == kGizmoRotate || std::abs(glm::dot(gizmo.axes[axis], gizmo.toCamera)) < kEndOnCosine;
}

glm::vec3 RingPoint(const GizmoGeometry& gizmo, int axis, int segment)
{
    const glm::vec3& u = gizmo.axes[(axis + 1) % 3];
    const glm::vec3& v = gizmo.axes[(axis + 2) % 3];
    const float angle = 2.0f * kPi * static_cast<float>(segment) / kRingSegments;
    return gizmo.center + (u * std::cos(angle) + v * std::sin(angle)) * gizmo.length;
}

int PickGizmoAxis(const GizmoView& view, const GizmoGeometry& gizmo, std::int32_t operation, const glm::vec2& mouse)
{
    int best = -1;
    float bestDistance = kPickRadius;
    for (int axis = 0; axis < 3; ++axis) {
        if (!IsHandleShown(gizmo, operation, axis))
            continue;
        float distance = bestDistance;
        if (operation == kGizmoRotate) {
            for (int s = 0; s < kRingSegments; ++s) {
                const auto d = ScreenDistance(view, RingPoint(gizmo, axis, s), RingPoint(gizmo, axis, s + 1), mouse);
                if (d)
                    distance = std::min(distance, *d);
            }
        } else {
            const auto d = ScreenDistance(view, gizmo.center, gizmo.center + gizmo.axes[axis] * gizmo.length, mouse);
            if (d)
                distance = *d;
        }
        if (distance < bestDistance) {
            bestDistance = distance;
            best = axis;
        }
    }
    return best;
}

bool BeginGizmoDrag(GizmoDrag& drag, const GizmoView& view, std::int32_t operation,
                    const TransformComponent& transform, const glm::vec2& mouse)
{
    drag.axis = -1;
    const auto gizmo = ComputeGizmoGeometry(view, transform);
    if (!gizmo)
        return false;
    const int axis = PickGizmoAxis(view, *gizmo, operation, mouse);
    if (axis < 0)
        return false;
    const glm::vec3 normal = DragPlaneNormal(*gizmo, operation, axis);
    const auto hit = IntersectPlane(ScreenRay(view, mouse), gizmo->center, normal);
    const bool angleOnScreen = operation == kGizmoRotate && RingNearlyEdgeOn(*gizmo, axis);
    if (!hit && !angleOnScreen)
        return false;
    drag = {axis, operation, *gizmo, transform, mouse, normal, hit.value_or(gizmo->center)};
    return true;
}

void DragGizmo(const GizmoDrag& drag, const GizmoView& view, const glm::vec2& mouse, TransformComponent& transform,
               const GizmoSnap* snap)
{
    if (drag.axis < 0)
        return;
    const glm::vec3 axis = drag.gizmo.axes[drag.axis];
    if (drag.operation == kGizmoRotate) {
        if (const auto angle = RingAngle(drag, view, mouse)) {
            const float turn =
                snap ? SnapToStep(*angle * kRadiansToDegrees, snap->rotate) * kDegreesToRadians : *angle;
            const glm::mat3 turned =
                glm::mat3(glm::rotate(glm::mat4(1.0f), turn, axis)) * RotationMatrix(drag.start.rotation);
            transform.rotation = RotationDegreesNear(turned, transform.rotation);
        }
        return;
    }
    const auto travel = AxisTravel(drag, view, mouse);
    if (!travel)
        return;
    if (drag.operation == kGizmoScale) {
        const float start = drag.start.scale[drag.axis];
        const float scaled = ScaledBy(start, *travel / drag.gizmo.length);
        transform.scale[drag.axis] = snap ? SnappedScale(start, scaled, snap->scale) : scaled;
    } else {
        transform.position = drag.start.position + axis * (snap ? SnapToStep(*travel, snap->translate) : *travel);
    }
}

} // namespace Lmf
