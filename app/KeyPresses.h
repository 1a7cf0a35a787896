#pragma once
// Keys that went down since the frame's scripts last looked, from GLFW's key events, so that a
// tap shorter than a frame still counts for "IsKeyPressed".

#include <set>

struct GLFWwindow;

namespace Lmf {

class KeyPresses {
public:
    // Listens to the window's key events, passing each on to the callback installed before
    // (Dear ImGui's). One listener per program; it must outlive the window's events.
    void Install(GLFWwindow* window);

    bool Pressed(int key) const { return keys.count(key) > 0; }
    // A key that went down in another window (one whose events come another way).
    void Press(int key) { keys.insert(key); }
    // The frame has seen them.
    void Clear() { keys.clear(); }

private:
    static void OnKey(GLFWwindow* window, int key, int scancode, int action, int mods);

    std::set<int> keys;
};

} // namespace Lmf
