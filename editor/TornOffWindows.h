#pragma once
// The platform windows of torn-off panels. Dear ImGui 1.86 knows one platform window per UI
// context, so each torn-off panel gets a GLFW window whose GL context shares the main one's
// objects (the scene texture, the font texture), a UI context sharing the main one's font atlas,
// an OpenGL 3 renderer state of its own (vertex arrays are not shared) and GLFW callbacks of its
// own feeding that context: the GLFW back end's callbacks serve the main window only.

#include <functional>
#include <memory>
#include <vector>

#include "editor/DockSpace.h"

struct GLFWwindow;

namespace Lmf {

struct TornOffWindow;

class TornOffWindows {
public:
    TornOffWindows();
    ~TornOffWindows();
    TornOffWindows(const TornOffWindows&) = delete;
    TornOffWindows& operator=(const TornOffWindows&) = delete;

    // Torn-off windows share this window's GL objects; until it is given, panels are not torn off.
    void Attach(GLFWwindow* mainWindow);
    // Also told of every key event of the torn-off windows (GLFW key and action).
    void SetKeyListener(std::function<void(int key, int action)> listener);

    // Before the main UI frame: closes the windows of panels no longer torn off, lets the dock
    // space tear panels off, tells it where the main window is while a panel is dragged and,
    // before the saved layout is read, the screens.
    void Prepare(DockSpace& dock);
    // After the main window's platform new frame: where a torn-off window lies over the main
    // one, the mouse is the torn-off window's (X gives it the clicks), so the main UI context
    // must not hover what is under it. Not while a button is held (a drag goes on).
    void YieldMouseOverTornOff() const;
    // After the main window's panels, with the main UI context current: opens a window for each
    // torn-off panel without one, then draws each panel (drawPanel, in the window's own
    // UI context) and swaps the window. Its close button or "dock back" docks the panel back.
    void Draw(DockSpace& dock, const std::function<void(Panel)>& drawPanel);

    // A widget is held in one of the windows, so its edit is still going on.
    bool AnyItemActive() const;
    std::vector<GLFWwindow*> Handles() const;

private:
    void Open(DockSpace& dock, const TornOffPanel& tornOff);
    void Close(std::size_t index);

    GLFWwindow* mainWindow = nullptr;
    std::function<void(int, int)> keyListener;
    std::vector<std::unique_ptr<TornOffWindow>> windows;
    void* mainFontTexture = nullptr; // the main renderer's; a torn-off renderer's shutdown clears the atlas's
};

} // namespace Lmf
