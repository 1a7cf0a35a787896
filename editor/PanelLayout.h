#pragma once
// The editor's panels by name, and its default tiling, which the dock space's default tree
// reproduces: toolbar across the top, hierarchy on the left, the scene view in the centre,
// inspector over settings on the right, asset browser at the bottom with the console beside it.
// What each panel is (title, drawing, default place) is its row in editor/PanelTable.h.

#include <array>
#include <cstddef>

#include <glm/glm.hpp>

namespace Lmf {

inline constexpr float kToolbarButtonHeight = 30.0f; // PLAY/STOP

// In the order the "Window" menu lists them; each has a row in editor/PanelTable.cpp.
enum class Panel { Hierarchy, Scene, Inspector, Settings, AssetBrowser, Console, AnimationEditor, Count };
inline constexpr std::size_t kPanelCount = static_cast<std::size_t>(Panel::Count);

// Every panel, in that order.
inline constexpr auto kPanels = [] {
    std::array<Panel, kPanelCount> panels{};
    for (std::size_t i = 0; i < kPanelCount; ++i)
        panels[i] = static_cast<Panel>(i);
    return panels;
}();

struct PanelRect {
    glm::vec2 position;
    glm::vec2 size;
};

// The lines the default tiling cuts the display along, in pixels.
struct TilingLines {
    // Across: the display's left edge, the hierarchy's right edge, the animation editor's left
    // edge when it opens over the scene view, the console's left edge, the inspector's left
    // edge, the display's right edge.
    float displayLeft, hierarchyRight, animationEditorLeft, consoleLeft, inspectorLeft, displayRight;
    // Down: the menu bar's bottom, the toolbar's bottom, the settings' top, the bottom row's top,
    // the display's bottom.
    float menuBarBottom, toolbarBottom, settingsTop, bottomRowTop, displayBottom;
};
TilingLines DefaultTilingLines(const glm::vec2& display, float menuBarHeight, float toolbarHeight);

// A tile of the default tiling, between four of its lines.
struct Tile {
    float TilingLines::*left;
    float TilingLines::*top;
    float TilingLines::*right;
    float TilingLines::*bottom;
};
PanelRect TileRect(const Tile& tile, const TilingLines& lines);

// The panel's tile below the main menu bar of the given height; toolbarHeight is the toolbar
// window's full height.
PanelRect DefaultPanelRect(Panel panel, const glm::vec2& display, float menuBarHeight, float toolbarHeight);
PanelRect ToolbarRect(const glm::vec2& display, float menuBarHeight, float toolbarHeight);

// Places the next window where the dock space has its panel (editor/DockSpace.cpp); a panel
// drawn outside a dock space takes its default tile the first time.
void SetNextPanelPlacement(Panel panel);
// Places the next window across the display below the main menu bar: the toolbar's.
void SetNextToolbarPlacement();

} // namespace Lmf
