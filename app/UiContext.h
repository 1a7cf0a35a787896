#pragma once
// The UI library's context on the main window, which the editor's panels and a game played
// without the editor both draw through.

struct GLFWwindow;

namespace Lmf {

// Creates the UI context with the dark style and its GLFW and OpenGL 3 back ends on window.
void InitUiContext(GLFWwindow* window);

} // namespace Lmf
