#pragma once
// The docked layout of the editor panels, without any drawing: a tree whose splits divide
// their rectangle in two along an axis at a ratio and whose leaves hold panels as tabs, plus
// the panels floating over the main window, the panels torn off into windows of their own and
// the panels the user hid. Everything that
// changes the layout is a named operation here, so it can be tested without a window. Its saved
// text is editor/DockLayoutText.h.

#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "editor/PanelTable.h"

namespace Lmf {

// Each side of a split and each leaf keeps at least this many pixels while there is room.
inline constexpr float kMinDockSize = 60.0f;

struct DockRect {
    glm::vec2 position{0.0f};
    glm::vec2 size{0.0f};

    glm::vec2 Max() const { return position + size; }
    bool Contains(glm::vec2 point) const;
    bool operator==(const DockRect&) const = default;
};

enum class DockAxis { X, Y }; // X: the children side by side, Y: one above the other

struct DockNode {
    // A split has two children; a leaf has none and holds its tabs.
    std::vector<DockNode> children;
    DockAxis axis = DockAxis::X;
    float ratio = 0.5f; // the first child's share of the split's width (X) or height (Y)
    std::vector<Panel> tabs;
    int active = 0; // index into tabs

    bool IsLeaf() const { return children.empty(); }
    bool operator==(const DockNode&) const = default;
};

struct FloatingPanel {
    Panel panel;
    DockRect rect;
    bool operator==(const FloatingPanel&) const = default;
};

// A panel in a platform window of its own.
struct TornOffPanel {
    Panel panel;
    DockRect rect;               // the window's client area, in screen coordinates
    std::optional<Panel> origin; // a tab of the leaf it came from, which it docks back beside
    bool operator==(const TornOffPanel&) const = default;
};

struct DockLayout {
    DockNode root; // an empty leaf when nothing is docked
    std::vector<FloatingPanel> floating;
    std::vector<TornOffPanel> tornOff;
    std::vector<Panel> hidden; // hidden panels keep their place in the tree or their floating rect
    bool operator==(const DockLayout&) const = default;
};

// Where a dragged panel lands: beside or onto a leaf, or beside the whole dock space.
enum class DockZone { Left, Right, Top, Bottom, Centre };
struct DockTarget {
    std::optional<Panel> leaf; // any panel of the target leaf; nullopt: the whole dock space
    DockZone zone = DockZone::Centre;
    bool operator==(const DockTarget&) const = default;
};

// The panels' default tiles (editor/PanelTable.cpp) as a tree for a display of this size:
// hierarchy | scene (with the animation editor, hidden until it opens, to its right) over
// asset browser | console, beside inspector over settings. Ratios come from the pixel tiles, so
// the rectangles match them exactly.
DockLayout DefaultDockLayout(const glm::vec2& display, float menuBarHeight, float toolbarHeight);
// The dock space: the display below the menu bar and toolbar.
DockRect DockSpaceRect(const glm::vec2& display, float menuBarHeight, float toolbarHeight);

// Takes the panel out of the tree (a leaf left empty goes and its sibling takes the split's
// place) or out of the floating or torn-off list. Its hidden flag stays.
void RemovePanel(DockLayout& layout, Panel panel);
// Moves the panel to the target: a side splits the leaf (or the whole space, where it takes
// `outerShare`) in half, the centre adds it as the active tab. False, with nothing changed,
// when the target leaf does not exist or is the panel's own single-tab leaf.
bool DockPanel(DockLayout& layout, Panel panel, const DockTarget& target, float outerShare = 0.25f);
void FloatPanel(DockLayout& layout, Panel panel, const DockRect& rect);
// Shows the panel's tab in its leaf.
void ActivateTab(DockLayout& layout, Panel panel);
void SetPanelHidden(DockLayout& layout, Panel panel, bool hidden);
bool IsPanelHidden(const DockLayout& layout, Panel panel);
bool IsPanelDocked(const DockLayout& layout, Panel panel);
const FloatingPanel* FindFloating(const DockLayout& layout, Panel panel);

// Another tab of the panel's leaf: where the panel docks back after being torn off.
std::optional<Panel> LeafMate(const DockLayout& layout, Panel panel);
// Moves the panel into a platform window of its own at rect (screen coordinates).
void TearOffPanel(DockLayout& layout, Panel panel, const DockRect& rect, std::optional<Panel> origin);
const TornOffPanel* FindTornOff(const DockLayout& layout, Panel panel);
// A torn-off panel back into the main window: as a tab beside its origin while that is docked,
// else where `fallback` has it.
void DockBack(DockLayout& layout, Panel panel, const DockLayout& fallback);
// Puts a panel the layout lacks where the fallback has it: beside (or with) the nearest
// panels it shares a split with there.
void PlaceAsInFallback(DockLayout& layout, Panel panel, const DockLayout& fallback);

// A leaf as laid out in a rectangle: only leaves with a visible panel take room; the active
// tab is the first visible one when the chosen one is hidden.
struct PlacedLeaf {
    DockRect rect;
    std::vector<Panel> tabs; // the visible ones
    Panel active;
};
std::vector<PlacedLeaf> LayOutDock(const DockLayout& layout, const DockRect& space);
// The placed leaf holding the panel, if it is docked and visible.
std::optional<PlacedLeaf> FindPlacedLeaf(const std::vector<PlacedLeaf>& leaves, Panel panel);

enum class DockEdge { Left, Right, Top, Bottom };
// Moves the edge of the panel's leaf to `position` (x for left/right, y for top/bottom) by
// changing the ratio of the split that edge belongs to, keeping every leaf at least
// kMinDockSize wide and high. False when the edge is the dock space's own.
bool MoveLeafEdge(DockLayout& layout, const DockRect& space, Panel panel, DockEdge edge, float position);

// While a panel is dragged: the outer edges of the dock space have bands this deep of their
// own; a leaf's four edge zones are a quarter of its width or height deep, the rest is its centre.
inline constexpr float kOuterDropBand = 16.0f;
// The zone of a leaf rectangle (or of the dock space's outer bands, with `outer`).
DockRect ZoneRect(const DockRect& rect, DockZone zone, bool outer = false);
// The target under the mouse; nullopt outside the dock space.
std::optional<DockTarget> DropTargetAt(const std::vector<PlacedLeaf>& leaves, const DockRect& space, glm::vec2 mouse);

// The rectangle a panel dropped on the target would take (the drop preview).
DockRect DropPreview(const DockLayout& layout, const DockRect& space, const DockTarget& target,
                     float outerShare = 0.25f);

} // namespace Lmf
