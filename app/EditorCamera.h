#pragma once

#include <glm/glm.hpp>

struct GLFWwindow;

namespace Lmf {

// What the editor camera reads from the mouse and keyboard in one frame.
struct EditorCameraInput {
    bool steering = false; // right mouse button held
    bool forward = false, back = false, left = false, right = false, up = false, down = false;
    bool fast = false; // left Shift
    double cursorX = 0.0, cursorY = 0.0;
};

// The free-flying camera used while editing, steered with the right mouse button.
class EditorCamera {
public:
    float fov = 45.0f;
    float aspect = 1.778f;
    float nearPlane = 0.1f;
    float farPlane = 1000.0f;
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 position{0.0f, 2.0f, 10.0f};
    glm::vec3 front{0.0f, 0.0f, -1.0f};
    glm::vec3 right{1.0f, 0.0f, 0.0f};
    glm::vec3 up{0.0f, 1.0f, 0.0f};
    float yaw = -90.0f;
    float pitch = 0.0f;
    bool firstMouse = true;
    double lastX = 0.0;
    double lastY = 0.0;

    EditorCamera();

    // Reads the window's input, sets the cursor mode and moves the camera.
    void Update(float deltaTime, GLFWwindow* window);
    // The movement and turning of one frame, given its input.
    void Apply(float deltaTime, const EditorCameraInput& input);
    void UpdateView();
    void UpdateProjection();
    // Moves back along the current direction, which it keeps, until a sphere around center just
    // fits the narrower of the two fields of view.
    void Frame(const glm::vec3& center, float radius);
};

EditorCameraInput ReadEditorCameraInput(GLFWwindow* window);

} // namespace Lmf
