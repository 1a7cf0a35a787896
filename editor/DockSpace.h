#pragma once
// The dock space on Dear ImGui: places every panel window at its leaf, draws the tab bars,
// lets a panel be dragged by its title or tab onto drop zones, turns a docked panel's edge
// drag into a splitter move, serves the "Window" menu and keeps the layout in imgui.ini.
//
// A frame: BeginDockSpace, the panels (each asks SetNextPanelPlacement for its place before
// its Begin), EndDockSpace. A panel torn off into a platform window of its own is drawn in that
// window's UI context, between BeginTornOffPanel and EndTornOffPanel.

#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "editor/DockTree.h"

namespace Lmf {

struct DockSpace {
    DockLayout layout;
    bool ready = false;      // the layout was set up, from savedText or the default
    std::string savedText;   // the imgui.ini section, read before the first frame
    DockRect space;          // this frame's
    std::vector<PlacedLeaf> leaves;
    std::vector<Panel> placeOnce; // floating panels whose window takes their rect in the next frame

    // Set by whoever makes platform windows: a panel dropped outside the main window is torn off
    // into one. Without them it floats at the main window's edge.
    bool platformWindows = false;
    glm::vec2 windowPosition{0.0f}; // the main window's client area on the screen, while dragging
    std::vector<DockRect> screens;  // where torn-off windows of the saved layout may open

    // A title or tab pressed; it becomes a drag once the mouse moves past the drag threshold.
    std::optional<Panel> pressed;
    glm::vec2 grabOffset{0.0f}; // the mouse relative to the window's top left corner
    struct Drag {
        Panel panel;
        glm::vec2 size;
        std::optional<Panel> origin; // a tab it shared its leaf with
    };
    std::optional<Drag> drag;
    // The mouse's last valid place in the drag: without the focus (no window manager gives it
    // back) the main window knows the mouse only while it is over it.
    glm::vec2 dragMouse{0.0f};
};

// Reads and writes the layout as the [Dock][Layout] section of imgui.ini. Before the first frame.
void InstallDockSettings(DockSpace& dock);

// The animation editor is shown or hidden by the editor's own flag, which the "Window" menu
// toggles.
void BeginDockSpace(DockSpace& dock, bool animationEditorShown);
void EndDockSpace(DockSpace& dock);
// The "Window" menu, in the main menu bar between BeginDockSpace and the panels: each panel
// shown or hidden, and "Reset Layout".
void DrawWindowMenu(DockSpace& dock, bool& animationEditorShown);

// A torn-off panel's frame in its own window's UI context: the panel fills the window, and a
// "dock back" button sits on its title bar. True when that button was pressed.
void BeginTornOffPanel(Panel panel);
bool EndTornOffPanel();
// With the main UI context current: a torn-off panel back into the main window; a torn-off
// window moved or resized on the desktop, which the saved layout follows.
void DockBackPanel(DockSpace& dock, Panel panel);
void FollowTornOffWindow(DockSpace& dock, Panel panel, const DockRect& rect);

} // namespace Lmf
