#pragma once
// The editor's panels, one row each: its title, how it is drawn and where the default layout
// puts it. Adding a panel is its enumerator (editor/PanelLayout.h), its row in
// editor/PanelTable.cpp and its own drawing code; the "Window" menu, the dock space, the saved
// layout, the default layout and the frame's drawing all follow from the rows.

#include <optional>
#include <span>
#include <string_view>

#include "editor/PanelLayout.h"

namespace Lmf {

struct EditorState;
struct PanelFrame; // editor/Panels.h

// Where the default layout puts a panel: its tile. A panel that opens over another is hidden
// at start; opened, it takes its tile out of the panel there, as a split.
struct DefaultPlace {
    Tile tile;
    bool opensOver = false;
};

struct PanelRow {
    Panel panel;
    // Its window's title, which also names it in the saved layout and the "Window" menu.
    const char* title;
    // Draws it in the current UI context: its window, placed by the dock space.
    void (*draw)(EditorState& state, const PanelFrame& frame);
    DefaultPlace place;
};

// Every row, in the panels' order.
std::span<const PanelRow> PanelRows();
const PanelRow& PanelInfo(Panel panel);
const char* PanelTitle(Panel panel);
std::optional<Panel> PanelFromTitle(std::string_view title); // nullopt for an unknown title

} // namespace Lmf
