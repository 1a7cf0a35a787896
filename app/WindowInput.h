#pragma once
// Keys and buttons polled over every engine window (the main one and the windows of torn-off
// panels), so that they work whichever of them has the focus.

#include <vector>

struct GLFWwindow;

namespace Lmf {

bool KeyHeldInAny(const std::vector<GLFWwindow*>& windows, int key);
bool ButtonHeldInAny(const std::vector<GLFWwindow*>& windows, int button);
// The window the right mouse button is held in, which steers the editor camera; else the first.
GLFWwindow* SteeringWindow(const std::vector<GLFWwindow*>& windows);

} // namespace Lmf
