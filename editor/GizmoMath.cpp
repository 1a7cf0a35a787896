#include "editor/GizmoMath.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "scene/Components.h"

namespace Lmf {

namespace {

constexpr float kRadiansToDegrees = 1.0f / kDegreesToRadians;
constexpr float kGizmoHeightShare = 0.2f; // axis length as a share of the image height
constexpr float kPickRadius = 8.0f;       // pixels
constexpr float kMinScaleFactor = 0.001f;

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

std::optional<glm::vec3> IntersectPlane(const Ray& ray, const glm::vec3& point, const glm::vec3& normal)
{
    const float denominator = glm::dot(ray.direction, normal);
    if (std::abs(denominator) < 1e-6f)
        return std::nullopt;
    const float t = glm::dot(point - ray.origin, normal) / denominator;
    return ray.origin + ray.direction * t;
}

glm::vec3 CameraPosition(const GizmoView& view) { return glm::vec3(glm::inverse(view.camera.view)[3]); }

// The plane through the gizmo that holds the drag: the rings' plane for rotation, otherwise
// the plane through the axis that faces the camera best.
glm::vec3 DragPlaneNormal(const GizmoView& view, const GizmoGeometry& gizmo, std::int32_t operation, int axis)
{
    const glm::vec3 a = gizmo.axes[axis];
    if (operation == kGizmoRotate)
        return a;
    const glm::vec3 toCamera = glm::normalize(CameraPosition(view) - gizmo.center);
    const glm::vec3 normal = glm::cross(a, glm::cross(toCamera, a));
    return glm::length(normal) > 1e-6f ? glm::normalize(normal) : toCamera;
}

} // namespace

glm::mat4 RecomposeMatrixFromComponents(const glm::vec3& position, const glm::vec3& rotationDegrees,
                                        const glm::vec3& scale)
{
    return TransformComponent{position, rotationDegrees, scale}.GetModelMatrix();
}

void DecomposeMatrixToComponents(const glm::mat4& matrix, glm::vec3& position, glm::vec3& rotationDegrees,
                                 glm::vec3& scale)
{
    position = glm::vec3(matrix[3]);
    glm::mat3 r;
    for (int i = 0; i < 3; ++i) {
        scale[i] = glm::length(glm::vec3(matrix[i]));
        r[i] = scale[i] > 0.0f ? glm::vec3(matrix[i]) / scale[i] : glm::vec3(0.0f);
    }
    // r = Rx(a) Ry(b) Rz(c); r[column][row].
    const float sinB = std::clamp(r[2][0], -1.0f, 1.0f);
    const float b = std::asin(sinB);
    float a, c;
    if (std::abs(sinB) < 0.9999999f) {
        a = std::atan2(-r[2][1], r[2][2]);
        c = std::atan2(-r[1][0], r[0][0]);
    } else { // gimbal lock: only a +/- c is defined, so put it all in a
        a = std::atan2(r[1][2], r[1][1]);
        c = 0.0f;
    }
    rotationDegrees = glm::vec3(a, b, c) * kRadiansToDegrees;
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

std::optional<GizmoGeometry> ComputeGizmoGeometry(const GizmoView& view, const glm::mat4& model)
{
    GizmoGeometry gizmo;
    gizmo.center = glm::vec3(model[3]);
    const glm::vec4 clip = view.camera.projection * view.camera.view * glm::vec4(gizmo.center, 1.0f);
    if (clip.w <= 1e-5f || view.size.y <= 0.0f)
        return std::nullopt;
    // A world length L at depth w spans L * P[1][1] / w of the two NDC units of the height.
    gizmo.length = kGizmoHeightShare * 2.0f * clip.w / view.camera.projection[1][1];
    for (int i = 0; i < 3; ++i) {
        const glm::vec3 column(model[i]);
        const float length = glm::length(column);
        gizmo.axes[i] = length > 1e-6f ? column / length : glm::vec3(i == 0, i == 1, i == 2);
    }
    return gizmo;
}

glm::vec3 RingPoint(const GizmoGeometry& gizmo, int axis, int segment)
{
    const glm::vec3& u = gizmo.axes[(axis + 1) % 3];
    const glm::vec3& v = gizmo.axes[(axis + 2) % 3];
    const float angle = 6.2831853f * static_cast<float>(segment) / kRingSegments;
    return gizmo.center + (u * std::cos(angle) + v * std::sin(angle)) * gizmo.length;
}

int PickGizmoAxis(const GizmoView& view, const GizmoGeometry& gizmo, std::int32_t operation, const glm::vec2& mouse)
{
    int best = -1;
    float bestDistance = kPickRadius;
    for (int axis = 0; axis < 3; ++axis) {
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

bool BeginGizmoDrag(GizmoDrag& drag, const GizmoView& view, std::int32_t operation, const glm::mat4& model,
                    const glm::vec2& mouse)
{
    drag.axis = -1;
    const auto gizmo = ComputeGizmoGeometry(view, model);
    if (!gizmo)
        return false;
    const int axis = PickGizmoAxis(view, *gizmo, operation, mouse);
    if (axis < 0)
        return false;
    const glm::vec3 normal = DragPlaneNormal(view, *gizmo, operation, axis);
    const auto hit = IntersectPlane(ScreenRay(view, mouse), gizmo->center, normal);
    if (!hit)
        return false;
    drag = {axis, operation, *gizmo, model, normal, *hit};
    return true;
}

glm::mat4 DragGizmo(const GizmoDrag& drag, const GizmoView& view, const glm::vec2& mouse)
{
    const auto hit = IntersectPlane(ScreenRay(view, mouse), drag.gizmo.center, drag.planeNormal);
    if (drag.axis < 0 || !hit)
        return drag.startMatrix;
    const glm::vec3 axis = drag.gizmo.axes[drag.axis];
    glm::mat4 result = drag.startMatrix;
    if (drag.operation == kGizmoRotate) {
        const glm::vec3 from = drag.startHit - drag.gizmo.center;
        const glm::vec3 to = *hit - drag.gizmo.center;
        const float angle = std::atan2(glm::dot(glm::cross(from, to), axis), glm::dot(from, to));
        const glm::mat3 turned = glm::mat3(glm::rotate(glm::mat4(1.0f), angle, axis)) * glm::mat3(drag.startMatrix);
        for (int i = 0; i < 3; ++i)
            result[i] = glm::vec4(turned[i], 0.0f);
        return result;
    }
    const float along = glm::dot(*hit - drag.startHit, axis);
    if (drag.operation == kGizmoScale)
        result[drag.axis] *= std::max(kMinScaleFactor, 1.0f + along / drag.gizmo.length);
    else
        result[3] += glm::vec4(axis * along, 0.0f);
    return result;
}

} // namespace Lmf
