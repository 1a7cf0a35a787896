/*
 * Asks a list of windows for key and button state, so that input counts in whichever window
 * receives it; GLFW reports the state it last recorded, so events must be polled first.
 */
#include "app/WindowInput.h"

#include <algorithm>

#include <GLFW/glfw3.h>

namespace Lmf {

bool KeyHeldInAny(const std::vector<GLFWwindow*>& windows, int key)
{
    return std::any_of(windows.begin(), windows.end(), [key](GLFWwindow* w) { return glfwGetKey(w, key) == GLFW_PRESS; });
}

bool ButtonHeldInAny(const std::vector<GLFWwindow*>& windows, int button)
{
    return std::any_of(windows.begin(), windows.end(),
                       [button](GLFWwindow* w) { return glfwGetMouseButton(w, button) == GLFW_PRESS; });
}

GLFWwindow* SteeringWindow(const std::vector<GLFWwindow*>& windows)
{
    const auto it = std::find_if(windows.begin(), windows.end(), [](GLFWwindow* w) {
        return glfwGetMouseButton(w, GLFW_MOUSE_BUTTON_RIGHT) == GLFW_PRESS;
    });
    // With no button held the first window stands in, so the list must not be empty.
    return it != windows.end() ? *it : windows.front();
}

} // namespace Lmf
