/*
 * Starts GLFW and opens a window whose OpenGL context is current on the constructing thread; a
 * failure after glfwInit undoes the earlier steps on the spot, because the destructor does not run
 * when the constructor throws.
 */
#include "app/Window.h"

#include <stdexcept>

#include <epoxy/gl.h>
#include <GLFW/glfw3.h>

namespace Lmf {

Window::Window(int width, int height, const std::string& title)
{
    if (!glfwInit())
        throw std::runtime_error("Failed to init GLFW");

    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);

    handle = glfwCreateWindow(width, height, title.c_str(), nullptr, nullptr);
    if (!handle) {
        glfwTerminate();
        throw std::runtime_error("Failed to create Window");
    }
    // The swap interval and the version check below both act on the current context, so this comes
    // before them.
    glfwMakeContextCurrent(handle);
    glfwSwapInterval(1);

    // libepoxy resolves GL entry points lazily; what can fail is a context older than 3.3.
    if (epoxy_gl_version() < 33) {
        glfwDestroyWindow(handle);
        glfwTerminate();
        throw std::runtime_error("Failed to initialize GLAD");
    }
}

Window::~Window()
{
    glfwDestroyWindow(handle);
    glfwTerminate();
}

} // namespace Lmf
