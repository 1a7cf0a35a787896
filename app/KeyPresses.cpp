/*
 * Chains onto the window's key callback and records presses, not repeats or releases; GLFW takes a
 * plain function pointer, so the listening object is reached through a file-level pointer.
 */
#include "app/KeyPresses.h"

#include <GLFW/glfw3.h>

namespace Lmf {

namespace {

KeyPresses* listener = nullptr;
GLFWkeyfun previousCallback = nullptr;

} // namespace

void KeyPresses::Install(GLFWwindow* window)
{
    listener = this;
    previousCallback = glfwSetKeyCallback(window, &KeyPresses::OnKey);
}

void KeyPresses::OnKey(GLFWwindow* window, int key, int scancode, int action, int mods)
{
    if (previousCallback)
        previousCallback(window, key, scancode, action, mods);
    if (action == GLFW_PRESS && listener)
        listener->keys.insert(key);
}

} // namespace Lmf
