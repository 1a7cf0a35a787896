#pragma once

#include <string>

struct GLFWwindow;

namespace Lmf {

// Owns the GLFW window and its OpenGL 3.3 core context; destroying it shuts GLFW down.
struct Window {
    GLFWwindow* handle = nullptr;

    Window(int width, int height, const std::string& title);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
};

} // namespace Lmf
