/*
 * Turns one frame's mouse and keyboard state into camera movement and keeps the view and
 * projection matrices in step with it. Update samples the window and hands the result to Apply,
 * which moves the position first and then turns through SetOrientation. Each setter rebuilds the
 * matrix its value feeds before it returns, so Matrices() needs no separate refresh.
 */
#include "app/EditorCamera.h"

#include <algorithm>
#include <cmath>

#include <GLFW/glfw3.h>
#include <glm/gtc/matrix_transform.hpp>

namespace Lmf {

namespace {
constexpr float kBaseSpeed = 5.0f;
constexpr float kFastFactor = 4.0f;
constexpr float kMouseSensitivity = 0.1f;
constexpr float kPitchLimit = 89.0f;
} // namespace

EditorCamera::EditorCamera()
{
    UpdateView();
    UpdateProjection();
}

EditorCameraInput ReadEditorCameraInput(GLFWwindow* window)
{
    EditorCameraInput input;
    input.steering = glfwGetMouseButton(window, GLFW_MOUSE_BUTTON_RIGHT) == GLFW_PRESS;
    // Without the right button the keys and cursor keep their defaults, so typing W elsewhere does
    // not move the camera.
    if (!input.steering)
        return input;
    auto held = [window](int key) { return glfwGetKey(window, key) == GLFW_PRESS; };
    input.forward = held(GLFW_KEY_W);
    input.back = held(GLFW_KEY_S);
    input.left = held(GLFW_KEY_A);
    input.right = held(GLFW_KEY_D);
    input.up = held(GLFW_KEY_E);
    input.down = held(GLFW_KEY_Q);
    input.fast = held(GLFW_KEY_LEFT_SHIFT);
    glfwGetCursorPos(window, &input.cursorX, &input.cursorY);
    return input;
}

void EditorCamera::Update(float deltaTime, GLFWwindow* window)
{
    const EditorCameraInput input = ReadEditorCameraInput(window);
    glfwSetInputMode(window, GLFW_CURSOR, input.steering ? GLFW_CURSOR_DISABLED : GLFW_CURSOR_NORMAL);
    Apply(deltaTime, input);
}

void EditorCamera::Apply(float deltaTime, const EditorCameraInput& input)
{
    if (!input.steering) {
        // The cursor moves freely between presses, so the next press must start from a fresh
        // position.
        firstMouse = true;
        return;
    }

    // At 0.02 s a held key moves 0.1 units, or 0.4 with Shift.
    float velocity = deltaTime * kBaseSpeed;
    if (input.fast)
        velocity *= kFastFactor;
    // Every key moves along the vectors of the previous frame.
    if (input.forward) position += front * velocity;
    if (input.back) position -= front * velocity;
    if (input.left) position -= right * velocity;
    if (input.right) position += right * velocity;
    if (input.up) position += up * velocity;
    if (input.down) position -= up * velocity;

    if (firstMouse) {
        // The first steering frame only records the cursor, so the view does not jump.
        lastX = input.cursorX;
        lastY = input.cursorY;
        firstMouse = false;
    }
    // Moving the cursor 50 to the right adds 5 degrees of yaw.
    const float xOffset = static_cast<float>(input.cursorX - lastX) * kMouseSensitivity;
    const float yOffset = static_cast<float>(lastY - input.cursorY) * kMouseSensitivity; // screen y grows down
    lastX = input.cursorX;
    lastY = input.cursorY;

    // This also rebuilds the view for the position moved above, so it is needed even when the
    // cursor stood still.
    SetOrientation(yaw + xOffset, pitch + yOffset);
}

void EditorCamera::SetPosition(const glm::vec3& value)
{
    position = value;
    UpdateView();
}

void EditorCamera::SetOrientation(float yawDegrees, float pitchDegrees)
{
    yaw = yawDegrees;
    // At 90 degrees front would be parallel to the world's up axis, leaving the cross product for
    // right with no length to normalize.
    pitch = std::clamp(pitchDegrees, -kPitchLimit, kPitchLimit);
    // The view is built from front and up, so these come first.
    UpdateDirections();
    UpdateView();
}

void EditorCamera::SetAspect(float value)
{
    aspect = value;
    UpdateProjection();
}

void EditorCamera::UpdateDirections()
{
    const float yawRad = glm::radians(yaw);
    const float pitchRad = glm::radians(pitch);
    front = glm::normalize(glm::vec3(std::cos(yawRad) * std::cos(pitchRad), std::sin(pitchRad),
                                     std::sin(yawRad) * std::cos(pitchRad)));
    right = glm::normalize(glm::cross(front, glm::vec3(0.0f, 1.0f, 0.0f)));
    up = glm::normalize(glm::cross(right, front));
}

void EditorCamera::UpdateView() { matrices.view = glm::lookAt(position, position + front, up); }

void EditorCamera::UpdateProjection()
{
    matrices.projection = glm::perspective(glm::radians(fov), aspect, nearPlane, farPlane);
}

void EditorCamera::Frame(const glm::vec3& center, float radius)
{
    const float halfHeight = glm::radians(fov) * 0.5f;
    const float halfWidth = std::atan(std::tan(halfHeight) * aspect);
    // A flat or point-like entity still keeps a little room before the near plane.
    const float fitted = std::max(radius, nearPlane);
    // A sphere touches the view's edge at radius / sin(half angle). With 45 degrees and aspect
    // 1.778 the half angles are 22.5 and about 36.4, so radius 1 gives a distance of about 2.61.
    SetPosition(center - front * (fitted / std::sin(std::min(halfHeight, halfWidth))));
}

} // namespace Lmf
