/*
 * Turns a display size and two bar heights into the cut lines of the default tiling, then reads
 * four of those lines through a tile's member pointers to get a panel's rectangle. Neighbouring
 * tiles name the same line, so they meet without gap or overlap. Nothing is kept between calls, so
 * the lines follow whatever display size is passed in.
 */
#include "editor/PanelLayout.h"

#include <cmath>

#include "editor/PanelTable.h"

namespace Lmf {

namespace {
constexpr float kLeftShare = 0.16f;
constexpr float kRightShare = 0.22f;
constexpr float kBottomShare = 0.28f;
constexpr float kInspectorShare = 0.55f; // of the right column
constexpr float kConsoleShare = 0.4f;    // of the bottom row
// What the scene view keeps of its width beside the animation editor, which needs room for
// its three columns.
constexpr float kSceneBesideAnimationShare = 0.4f;
} // namespace

TilingLines DefaultTilingLines(const glm::vec2& display, float menuBarHeight, float toolbarHeight)
{
    const float bodyTop = menuBarHeight + toolbarHeight;
    // Shares are rounded to whole pixels and the centre takes what remains. A display 1920 wide
    // gives left 307, right 422 and centre 1191.
    const float left = std::round(display.x * kLeftShare);
    const float right = std::round(display.x * kRightShare);
    const float bottom = std::round(display.y * kBottomShare);
    const float centreWidth = display.x - left - right;
    const float bottomWidth = left + centreWidth;
    TilingLines lines{};
    lines.displayLeft = 0.0f;
    lines.hierarchyRight = left;
    lines.animationEditorLeft = left + std::round(centreWidth * kSceneBesideAnimationShare);
    // Measured back from the inspector's left edge: at 1920 wide, 1498 - 599 = 899.
    lines.consoleLeft = bottomWidth - std::round(bottomWidth * kConsoleShare);
    lines.inspectorLeft = display.x - right;
    lines.displayRight = display.x;
    lines.menuBarBottom = menuBarHeight;
    lines.toolbarBottom = bodyTop;
    // The share applies below the toolbar only.
    lines.settingsTop = bodyTop + std::round((display.y - bodyTop) * kInspectorShare);
    lines.bottomRowTop = display.y - bottom;
    lines.displayBottom = display.y;
    return lines;
}

PanelRect TileRect(const Tile& tile, const TilingLines& lines)
{
    const glm::vec2 min(lines.*tile.left, lines.*tile.top);
    return {min, glm::vec2(lines.*tile.right, lines.*tile.bottom) - min};
}

PanelRect DefaultPanelRect(Panel panel, const glm::vec2& display, float menuBarHeight, float toolbarHeight)
{
    return TileRect(PanelInfo(panel).place.tile, DefaultTilingLines(display, menuBarHeight, toolbarHeight));
}

PanelRect ToolbarRect(const glm::vec2& display, float menuBarHeight, float toolbarHeight)
{
    return {{0.0f, menuBarHeight}, {display.x, toolbarHeight}};
}

} // namespace Lmf
