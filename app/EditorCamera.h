#pragma once

#include <glm/glm.hpp>

#include "render/CameraMatrices.h"

struct GLFWwindow;

namespace Lmf {

// What the editor camera reads from the mouse and keyboard in one frame.
struct EditorCameraInput {
    bool steering = false; // right mouse button held
    bool forward = false, back = false, left = false, right = false, up = false, down = false;
    bool fast = false; // left Shift
    double cursorX = 0.0, cursorY = 0.0;
};

// The free-flying camera used while editing, steered with the right mouse button. Its
// direction vectors and matrices follow from position, yaw, pitch and aspect; every operation
// that changes those brings them up to date at once.
class EditorCamera {
public:
    EditorCamera();

    // Reads the window's input, sets the cursor mode and moves the camera.
    void Update(float deltaTime, GLFWwindow* window);
    // The movement and turning of one frame, given its input.
    void Apply(float deltaTime, const EditorCameraInput& input);
    void SetPosition(const glm::vec3& position);
    // Degrees; yaw -90 looks along -z, pitch is held within 89 degrees of level.
    void SetOrientation(float yaw, float pitch);
    // The image's width over its height.
    void SetAspect(float aspect);
    // Moves back along the current direction, which it keeps, until a sphere around center just
    // fits the narrower of the two fields of view.
    void Frame(const glm::vec3& center, float radius);

    const glm::vec3& Position() const { return position; }
    const glm::vec3& Front() const { return front; }
    const glm::vec3& Right() const { return right; }
    const glm::vec3& Up() const { return up; }
    float Yaw() const { return yaw; }
    float Pitch() const { return pitch; }
    float Aspect() const { return aspect; }
    float NearPlane() const { return nearPlane; }
    // True until the first steering frame after the right button went down.
    bool AwaitsFirstSteeringFrame() const { return firstMouse; }
    const CameraMatrices& Matrices() const { return matrices; }

private:
    void UpdateDirections();
    void UpdateView();
    void UpdateProjection();

    float fov = 45.0f;
    float aspect = 1.778f;
    float nearPlane = 0.1f;
    float farPlane = 1000.0f;
    glm::vec3 position{0.0f, 2.0f, 10.0f};
    float yaw = -90.0f;
    float pitch = 0.0f;
    // Derived from yaw and pitch.
    glm::vec3 front{0.0f, 0.0f, -1.0f};
    glm::vec3 right{1.0f, 0.0f, 0.0f};
    glm::vec3 up{0.0f, 1.0f, 0.0f};
    CameraMatrices matrices;
    // The cursor of the previous steering frame.
    bool firstMouse = true;
    double lastX = 0.0;
    double lastY = 0.0;
};

EditorCameraInput ReadEditorCameraInput(GLFWwindow* window);

} // namespace Lmf
