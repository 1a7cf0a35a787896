// The docked layout's model (editor/DockTree.h); its saved text is editor/DockLayoutText.cpp.
//
// In this file, in order:
//   tree helpers: finding, removing and collecting panels; room, minimum sizes, paths, sides
//   the default tree, cut from the panels' default tiles (editor/PanelTable.cpp)
//   DockSpaceRect, DefaultDockLayout
//   changes, with the queries beside them: RemovePanel, DockPanel, FloatPanel, ActivateTab,
//     SetPanelHidden, LeafMate, TearOffPanel, PlaceAsInFallback, DockBack
//   placing: LayOutDock, FindPlacedLeaf, MoveLeafEdge
//   dropping: DropPreview, ZoneRect, DropTargetAt
#include "editor/DockTree.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace Lmf {

namespace {

// The result indexes a glm vector, 0 for x and 1 for y, so that one piece of code can lay out and
// cut along either axis.
int AxisIndex(DockAxis axis) { return axis == DockAxis::X ? 0 : 1; }

bool Contains(const std::vector<Panel>& panels, Panel panel)
{
    return std::find(panels.begin(), panels.end(), panel) != panels.end();
}

DockNode Leaf(Panel panel)
{
    DockNode leaf;
    leaf.tabs.push_back(panel);
    return leaf;
}

DockNode Split(DockAxis axis, float ratio, DockNode first, DockNode second)
{
    DockNode node;
    node.axis = axis;
    node.ratio = ratio;
    node.children.push_back(std::move(first));
    node.children.push_back(std::move(second));
    return node;
}

// Node is DockNode or const DockNode.
template <typename Node> Node* FindLeaf(Node& node, Panel panel)
{
    // On a const tree the template yields a const leaf. The pointer goes into the tree itself, so
    // a change that splits or collapses nodes can leave it stale.
    if (node.IsLeaf())
        return Contains(node.tabs, panel) ? &node : nullptr;
    for (Node& child : node.children)
        if (Node* leaf = FindLeaf(child, panel))
            return leaf;
    return nullptr;
}

bool RemoveFromNode(DockNode& node, Panel panel)
{
    if (node.IsLeaf()) {
        const auto it = std::find(node.tabs.begin(), node.tabs.end(), panel);
        if (it == node.tabs.end())
            return false;
        const int index = static_cast<int>(it - node.tabs.begin());
        node.tabs.erase(it);
        // Keeps the chosen tab chosen while the tabs shift left. With A, B, C and C active (2),
        // removing A gives 1, still C. Removing C itself gives 1, now B. Removing B while it is
        // active leaves 1, which is now C.
        if (index < node.active || node.active >= static_cast<int>(node.tabs.size()))
            node.active = std::max(0, node.active - 1);
        return true;
    }
    for (int i = 0; i < 2; ++i) {
        if (!RemoveFromNode(node.children[i], panel))
            continue;
        const DockNode& child = node.children[i];
        // A split must not keep an empty leaf, so the sibling takes the split's place. A root leaf
        // has no split above it and may stay empty.
        if (child.IsLeaf() && child.tabs.empty()) {
            // The sibling lives in the node's own children, so it is moved to a local first;
            // assigning it directly would overwrite its owner while it is being read.
            DockNode sibling = std::move(node.children[1 - i]);
            node = std::move(sibling);
        }
        return true;
    }
    return false;
}

void CollectPanels(const DockNode& node, std::vector<Panel>& out)
{
    // A split has no tabs and a leaf no children, so the same two steps serve both kinds of node.
    out.insert(out.end(), node.tabs.begin(), node.tabs.end());
    for (const DockNode& child : node.children)
        CollectPanels(child, out);
}

bool Visible(const DockNode& node, const std::vector<Panel>& hidden)
{
    // An empty leaf counts as not visible, since any_of over no tabs is false.
    if (node.IsLeaf())
        return std::any_of(node.tabs.begin(), node.tabs.end(), [&](Panel p) { return !Contains(hidden, p); });
    return Visible(node.children[0], hidden) || Visible(node.children[1], hidden);
}

// The least room a subtree needs along an axis for every visible leaf to keep its minimum.
float MinSize(const DockNode& node, DockAxis axis, const std::vector<Panel>& hidden)
{
    if (!Visible(node, hidden))
        return 0.0f;
    if (node.IsLeaf())
        return kMinDockSize;
    const float a = MinSize(node.children[0], axis, hidden);
    const float b = MinSize(node.children[1], axis, hidden);
    // Children side by side along the axis add up; across it they share the same extent, so the
    // larger need decides. Two visible leaves split along X need twice kMinDockSize in width but
    // once in height.
    return node.axis == axis ? a + b : std::max(a, b);
}

// The first child's size along the split's axis: its ratio, within both children's minimums.
float FirstSize(const DockNode& split, float total, const std::vector<Panel>& hidden)
{
    const float min0 = MinSize(split.children[0], split.axis, hidden);
    const float min1 = MinSize(split.children[1], split.axis, hidden);
    const float wanted = std::round(total * split.ratio);
    // The test also keeps clamp's lower bound from exceeding its upper one. With a total of 1000,
    // a ratio of 0.1 and minimums of 200 each, the wanted 100 becomes 200.
    if (min0 + min1 <= total)
        return std::clamp(wanted, min0, total - min1);
    // Too little room for both: they share it in proportion to their minimums. A total of 150 with
    // minimums 100 and 200 gives the first 150 * 100 / 300 = 50.
    return std::round(total * min0 / (min0 + min1));
}

// The two children's rectangles; a child with nothing visible gets none and its sibling all.
std::array<DockRect, 2> ChildRects(const DockNode& split, const DockRect& rect, const std::vector<Panel>& hidden)
{
    const bool v0 = Visible(split.children[0], hidden);
    const bool v1 = Visible(split.children[1], hidden);
    if (!v0 || !v1)
        return v0 ? std::array<DockRect, 2>{rect, DockRect{}} : std::array<DockRect, 2>{DockRect{}, rect};
    const int a = AxisIndex(split.axis);
    const float first = FirstSize(split, rect.size[a], hidden);
    DockRect r0 = rect;
    DockRect r1 = rect;
    r0.size[a] = first;
    r1.position[a] += first;
    // The second child gets exactly what the first leaves, so rounding opens no gap or overlap
    // between them.
    r1.size[a] -= first;
    return {r0, r1};
}

void Place(const DockNode& node, const DockRect& rect, const std::vector<Panel>& hidden,
           std::vector<PlacedLeaf>& out)
{
    if (node.IsLeaf()) {
        PlacedLeaf leaf{rect, {}, {}};
        for (Panel p : node.tabs)
            if (!Contains(hidden, p))
                leaf.tabs.push_back(p);
        // This must come before the active tab is read: an empty root leaf has no tab to index.
        if (leaf.tabs.empty())
            return;
        // The active index counts hidden tabs too, so it is looked up in the node's own list and
        // not in the filtered one. If the chosen tab is hidden, the first visible one stands in,
        // and the node keeps its choice for when that tab is shown again.
        const Panel chosen = node.tabs[node.active];
        leaf.active = Contains(leaf.tabs, chosen) ? chosen : leaf.tabs.front();
        out.push_back(std::move(leaf));
        return;
    }
    const auto rects = ChildRects(node, rect, hidden);
    for (int i = 0; i < 2; ++i)
        if (Visible(node.children[i], hidden))
            Place(node.children[i], rects[i], hidden, out);
}

// The rectangle is the whole split's, not that of the child on the path. The pointer holds until
// the tree is restructured, so callers change a ratio through it and dock nothing in between.
struct PathStep {
    DockNode* split;
    DockRect rect;
    int child; // the side the panel is on
};

// The splits above the panel's leaf, nearest first.
bool FindPath(DockNode& node, const DockRect& rect, Panel panel, const std::vector<Panel>& hidden,
              std::vector<PathStep>& path)
{
    // A panel in a root leaf is found with an empty path, so success alone does not promise a
    // first step.
    if (node.IsLeaf())
        return Contains(node.tabs, panel);
    const auto rects = ChildRects(node, rect, hidden);
    for (int i = 0; i < 2; ++i) {
        if (FindPath(node.children[i], rects[i], panel, hidden, path)) {
            // Steps are added while the recursion returns, which is what puts the nearest split at
            // the front.
            path.push_back({&node, rect, i});
            return true;
        }
    }
    return false;
}

DockAxis ZoneAxis(DockZone zone) { return zone == DockZone::Left || zone == DockZone::Right ? DockAxis::X : DockAxis::Y; }
bool ZoneIsFirst(DockZone zone) { return zone == DockZone::Left || zone == DockZone::Top; }

// The part of rect a new child on that side takes with the given share.
DockRect SideOf(const DockRect& rect, DockZone zone, float share)
{
    if (zone == DockZone::Centre)
        return rect;
    const int a = AxisIndex(ZoneAxis(zone));
    // Rounded as the split it previews rounds its first child.
    const float size = ZoneIsFirst(zone) ? std::round(rect.size[a] * share)
                                         : rect.size[a] - std::round(rect.size[a] * (1.0f - share));
    DockRect part = rect;
    part.size[a] = size;
    // A Right or Bottom part ends at the rectangle's far edge. At a width of 101 and a share of
    // 0.5, Left takes round(50.5) = 51, and Right takes 101 - 51 = 50, starting at 51.
    if (!ZoneIsFirst(zone))
        part.position[a] += rect.size[a] - size;
    return part;
}


// The default tiling at a roomy size gives the default tree its shape (at a tiny display tiles
// may be empty and cut any way); the display's own tiling gives the ratios.
constexpr glm::vec2 kShapeDisplay(1600.0f, 900.0f);

// DefaultDockLayout fills the two rectangles by position, so their order matters: CutTiles
// compares shape to find cuts and measures actual for the ratios.
struct PanelTile {
    Panel panel;
    DockRect shape;
    DockRect actual;
};

DockRect ToDock(const PanelRect& rect) { return {rect.position, rect.size}; }

// The part of rect within space (a display smaller than the bars leaves none).
DockRect Within(const DockRect& rect, const DockRect& space)
{
    // Both corners are clamped, so a rectangle wholly outside shrinks to zero size on the border
    // and never gets a negative one.
    const glm::vec2 min = glm::clamp(rect.position, space.position, space.Max());
    return {min, glm::clamp(rect.Max(), space.position, space.Max()) - min};
}

// The least and greatest coordinate along axis a of the tiles' actual rectangles.
glm::vec2 ActualSpan(const std::vector<PanelTile>& tiles, int a)
{
    // The span starts inside out so that the first tile sets both ends. It means something only
    // for a list with at least one tile, which CutTiles ensures.
    glm::vec2 span(std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest());
    for (const PanelTile& t : tiles)
        span = {std::min(span.x, t.actual.position[a]), std::max(span.y, t.actual.Max()[a])};
    return span;
}

// Cuts the tiles apart along lines that cross none of them, across first; each cut is a split
// at the share the first side's tiles have of the whole.
DockNode CutTiles(const std::vector<PanelTile>& tiles)
{
    if (tiles.size() == 1)
        return Leaf(tiles.front().panel);
    for (const DockAxis axis : {DockAxis::X, DockAxis::Y}) {
        const int a = AxisIndex(axis);
        for (const PanelTile& at : tiles) {
            // Trying the tiles' starting edges is enough: if any line separates two groups, the
            // line where the second group begins does too.
            const float cut = at.shape.position[a];
            std::vector<PanelTile> first, second;
            bool crossed = false;
            for (const PanelTile& t : tiles) {
                if (t.shape.Max()[a] <= cut)
                    first.push_back(t);
                else if (t.shape.position[a] >= cut)
                    second.push_back(t);
                else
                    crossed = true;
            }
            // With both sides non-empty each recursive call gets fewer tiles, so the recursion
            // ends.
            if (crossed || first.empty() || second.empty())
                continue;
            const glm::vec2 whole = ActualSpan(tiles, a);
            // Measured from the start of the whole. Tiles at 0 to 300 and 300 to 1200 give 300 /
            // 1200, a ratio of 0.25. Tiles with no extent on the real display get 0.5 below
            // instead of a division by zero.
            const float part = ActualSpan(first, a).y - whole.x;
            const float size = whole.y - whole.x;
            return Split(axis, size > 0.0f ? part / size : 0.5f, CutTiles(first), CutTiles(second));
        }
    }
    // Tiles no line cuts apart share one leaf as tabs (a test keeps the rows' tiles apart).
    DockNode leaf;
    for (const PanelTile& t : tiles)
        leaf.tabs.push_back(t.panel);
    return leaf;
}

// The side of the host tile the tile lies against, which it takes when it opens.
DockZone SideTaken(const DockRect& host, const DockRect& tile)
{
    // Expects a tile within the host. X is tested before Y, so a tile in the host's lower right
    // corner takes Right; one as wide as the host is told apart by its top. A tile equal to the
    // host yields Top.
    if (tile.position.x > host.position.x)
        return DockZone::Right;
    if (tile.Max().x < host.Max().x)
        return DockZone::Left;
    return tile.position.y > host.position.y ? DockZone::Bottom : DockZone::Top;
}

} // namespace

bool DockRect::Contains(glm::vec2 point) const
{
    // The far edges are excluded, so a point on the border of two leaves belongs to just one of
    // them, and an empty rectangle contains nothing.
    return point.x >= position.x && point.y >= position.y && point.x < position.x + size.x &&
           point.y < position.y + size.y;
}

DockRect DockSpaceRect(const glm::vec2& display, float menuBarHeight, float toolbarHeight)
{
    const float top = menuBarHeight + toolbarHeight;
    // The bars may be taller than a tiny display; the height then stops at zero, which keeps the
    // clamps in Within valid.
    return {{0.0f, top}, {display.x, std::max(0.0f, display.y - top)}};
}

// Works in two passes. Panels that do not open over others are cut into a tree; the rest are then
// docked beside the tile they open over and listed as hidden. Showing such a panel later needs no
// new split, as its place already divides the host.
DockLayout DefaultDockLayout(const glm::vec2& display, float menuBarHeight, float toolbarHeight)
{
    const TilingLines shape = DefaultTilingLines(kShapeDisplay, menuBarHeight, toolbarHeight);
    const TilingLines actual = DefaultTilingLines(display, menuBarHeight, toolbarHeight);
    const DockRect space = DockSpaceRect(display, menuBarHeight, toolbarHeight);
    std::vector<PanelTile> shown;
    for (const PanelRow& row : PanelRows())
        if (!row.place.opensOver)
            shown.push_back({row.panel, ToDock(TileRect(row.place.tile, shape)),
                             Within(ToDock(TileRect(row.place.tile, actual)), space)});
    DockLayout layout;
    layout.root = CutTiles(shown);
    for (const PanelRow& row : PanelRows()) {
        if (!row.place.opensOver)
            continue;
        const DockRect tile = ToDock(TileRect(row.place.tile, shape));
        // The host is the shown tile that wholly contains this one, compared at the roomy size,
        // where tiles are not squeezed.
        const auto host = std::find_if(shown.begin(), shown.end(), [&](const PanelTile& t) {
            return glm::all(glm::greaterThanEqual(tile.position, t.shape.position)) &&
                   glm::all(glm::lessThanEqual(tile.Max(), t.shape.Max()));
        });
        layout.hidden.push_back(row.panel);
        const DockZone side = host == shown.end() ? DockZone::Right : SideTaken(host->shape, tile);
        if (host == shown.end() || !DockPanel(layout, row.panel, {host->panel, side})) {
            DockPanel(layout, row.panel, {std::nullopt, DockZone::Right});
            continue;
        }
        // The split divides the host's tile where the panel's own tile begins.
        const int a = AxisIndex(ZoneAxis(side));
        const DockRect opened = Within(ToDock(TileRect(row.place.tile, actual)), space);
        // The ratio belongs to the first child. For Left or Top that is the opened panel, so its
        // own size counts; for Right or Bottom it is the host up to where the panel begins. A host
        // at 0, 1000 wide, with a tile starting at 700 gives 0.7.
        const float first = ZoneIsFirst(side) ? opened.size[a] : opened.position[a] - host->actual.position[a];
        std::vector<PathStep> path;
        FindPath(layout.root, {}, row.panel, {}, path);
        // The nearest split is the one DockPanel has just made, so the path is not empty. FindPath
        // got an empty rectangle because only the split is used here.
        path.front().split->ratio = host->actual.size[a] > 0.0f ? first / host->actual.size[a] : 0.5f;
    }
    return layout;
}

void RemovePanel(DockLayout& layout, Panel panel)
{
    // The hidden list is left alone, so a panel that moves elsewhere stays shown or hidden as it
    // was.
    RemoveFromNode(layout.root, panel);
    std::erase_if(layout.floating, [panel](const FloatingPanel& f) { return f.panel == panel; });
    std::erase_if(layout.tornOff, [panel](const TornOffPanel& t) { return t.panel == panel; });
}

// Every refusal comes before RemovePanel, so a false result means the layout is unchanged and the
// caller can place the panel another way.
bool DockPanel(DockLayout& layout, Panel panel, const DockTarget& target, float outerShare)
{
    std::optional<Panel> anchor = target.leaf;
    if (anchor) {
        const DockNode* leaf = FindLeaf(layout.root, *anchor);
        if (!leaf)
            return false;
        if (*anchor == panel) { // onto its own leaf: anchor on a tab that stays
            const auto other = std::find_if(leaf->tabs.begin(), leaf->tabs.end(), [panel](Panel p) { return p != panel; });
            if (other == leaf->tabs.end())
                return false;
            anchor = *other;
        }
    } else if (target.zone == DockZone::Centre && !(layout.root.IsLeaf() && layout.root.tabs.empty())) {
        // Without a leaf the target is the whole dock space, whose centre can take a panel only
        // while the tree is empty.
        return false;
    }
    RemovePanel(layout, panel);

    // Looked up again because RemovePanel may have collapsed a split and moved nodes, leaving the
    // earlier pointer stale. The anchor is still docked, as it is not the removed panel.
    DockNode& node = anchor ? *FindLeaf(layout.root, *anchor) : layout.root;
    // An empty root takes the panel as a tab whatever the zone; splitting it would leave an empty
    // leaf in the tree.
    if (target.zone == DockZone::Centre || (node.IsLeaf() && node.tabs.empty())) {
        node.tabs.push_back(panel);
        node.active = static_cast<int>(node.tabs.size()) - 1;
        return true;
    }
    const bool first = ZoneIsFirst(target.zone);
    const float share = anchor ? 0.5f : outerShare;
    DockNode old = std::move(node);
    // The share is the new panel's, while a split stores its first child's. A panel docked Right
    // with a share of 0.25 therefore gives a ratio of 0.75.
    node = first ? Split(ZoneAxis(target.zone), share, Leaf(panel), std::move(old))
                 : Split(ZoneAxis(target.zone), 1.0f - share, std::move(old), Leaf(panel));
    return true;
}

void FloatPanel(DockLayout& layout, Panel panel, const DockRect& rect)
{
    // Removing first keeps the panel in one place at a time: tree, floating or torn off.
    RemovePanel(layout, panel);
    layout.floating.push_back({panel, rect});
}

void ActivateTab(DockLayout& layout, Panel panel)
{
    if (DockNode* leaf = FindLeaf(layout.root, panel))
        leaf->active = static_cast<int>(std::find(leaf->tabs.begin(), leaf->tabs.end(), panel) - leaf->tabs.begin());
}

void SetPanelHidden(DockLayout& layout, Panel panel, bool hidden)
{
    // Erased even when hiding, so repeated calls, such as BeginDockSpace's in each frame, list the
    // panel once.
    std::erase(layout.hidden, panel);
    if (hidden)
        layout.hidden.push_back(panel);
}

bool IsPanelHidden(const DockLayout& layout, Panel panel) { return Contains(layout.hidden, panel); }

bool IsPanelDocked(const DockLayout& layout, Panel panel)
{
    return FindLeaf(layout.root, panel) != nullptr;
}

const FloatingPanel* FindFloating(const DockLayout& layout, Panel panel)
{
    // The pointer goes into the layout's own vector and is invalid once a floating panel is added
    // or removed.
    const auto it = std::find_if(layout.floating.begin(), layout.floating.end(),
                                 [panel](const FloatingPanel& f) { return f.panel == panel; });
    return it == layout.floating.end() ? nullptr : &*it;
}

// Must be asked before the panel is removed, as StartDrag does. The answer becomes the torn-off
// panel's origin, by which DockBack finds the leaf again.
std::optional<Panel> LeafMate(const DockLayout& layout, Panel panel)
{
    const DockNode* leaf = FindLeaf(layout.root, panel);
    if (!leaf)
        return std::nullopt;
    for (Panel tab : leaf->tabs)
        if (tab != panel)
            return tab;
    return std::nullopt;
}

void TearOffPanel(DockLayout& layout, Panel panel, const DockRect& rect, std::optional<Panel> origin)
{
    RemovePanel(layout, panel);
    layout.tornOff.push_back({panel, rect, origin});
}

const TornOffPanel* FindTornOff(const DockLayout& layout, Panel panel)
{
    const auto it = std::find_if(layout.tornOff.begin(), layout.tornOff.end(),
                                 [panel](const TornOffPanel& t) { return t.panel == panel; });
    return it == layout.tornOff.end() ? nullptr : &*it;
}

// Expects a panel that is not placed yet, as DockBack leaves it: the floating branch adds an entry
// without removing an older one. It tries the fallback's tab mates, then the nearest neighbours
// across its splits, then the right edge.
void PlaceAsInFallback(DockLayout& layout, Panel panel, const DockLayout& fallback)
{
    // A copy, since FindPath hands out mutable nodes. The path points into it, so it must outlive
    // the loops below.
    DockNode fallbackRoot = fallback.root;
    std::vector<PathStep> path;
    if (!FindPath(fallbackRoot, {}, panel, {}, path)) {
        if (const FloatingPanel* floating = FindFloating(fallback, panel))
            layout.floating.push_back(*floating);
        else
            DockPanel(layout, panel, {std::nullopt, DockZone::Right});
        return;
    }
    for (Panel mate : FindLeaf(fallbackRoot, panel)->tabs)
        if (mate != panel && IsPanelDocked(layout, mate)) {
            DockPanel(layout, panel, {mate, DockZone::Centre});
            return;
        }
    // Goes outward from the panel's leaf. If it was the first child of an X split with ratio 0.2,
    // it docks at the Left of a panel from the other side that is still docked, and the new split
    // gets 0.2 too.
    for (const PathStep& step : path) {
        std::vector<Panel> siblings;
        CollectPanels(step.split->children[1 - step.child], siblings);
        const DockZone zone = step.split->axis == DockAxis::X ? (step.child == 0 ? DockZone::Left : DockZone::Right)
                                                              : (step.child == 0 ? DockZone::Top : DockZone::Bottom);
        for (Panel sibling : siblings)
            if (IsPanelDocked(layout, sibling)) {
                DockPanel(layout, panel, {sibling, zone});
                // The new split divides as the fallback's does.
                std::vector<PathStep> placed;
                FindPath(layout.root, {}, panel, {}, placed);
                placed.front().split->ratio = step.split->ratio;
                return;
            }
    }
    DockPanel(layout, panel, {std::nullopt, layout.root.tabs.empty() && layout.root.IsLeaf() ? DockZone::Centre
                                                                                                 : DockZone::Right});
}

void DockBack(DockLayout& layout, Panel panel, const DockLayout& fallback)
{
    const TornOffPanel* tornOff = FindTornOff(layout, panel);
    if (!tornOff)
        return;
    // Copied out because RemovePanel erases the entry that tornOff points to.
    const std::optional<Panel> origin = tornOff->origin;
    RemovePanel(layout, panel);
    if (!origin || !IsPanelDocked(layout, *origin) || !DockPanel(layout, panel, {*origin, DockZone::Centre}))
        PlaceAsInFallback(layout, panel, fallback);
}

std::vector<PlacedLeaf> LayOutDock(const DockLayout& layout, const DockRect& space)
{
    std::vector<PlacedLeaf> leaves;
    // An empty result tells DropTargetAt that no docked panel is visible and that the whole space
    // is one target.
    if (Visible(layout.root, layout.hidden))
        Place(layout.root, space, layout.hidden, leaves);
    return leaves;
}

std::optional<PlacedLeaf> FindPlacedLeaf(const std::vector<PlacedLeaf>& leaves, Panel panel)
{
    // Placed leaves list just their visible tabs, so a hidden panel is not found. An inactive tab
    // is, and gets its leaf's rectangle.
    for (const PlacedLeaf& leaf : leaves)
        if (Contains(leaf.tabs, panel))
            return leaf;
    return std::nullopt;
}

bool MoveLeafEdge(DockLayout& layout, const DockRect& space, Panel panel, DockEdge edge, float position)
{
    const DockAxis axis = edge == DockEdge::Left || edge == DockEdge::Right ? DockAxis::X : DockAxis::Y;
    // A right or bottom edge is a splitter where the panel is in the first child, a left or top
    // edge where it is in the second.
    const int panelSide = edge == DockEdge::Right || edge == DockEdge::Bottom ? 0 : 1;
    std::vector<PathStep> path;
    if (!FindPath(layout.root, space, panel, layout.hidden, path))
        return false;
    for (const PathStep& step : path) {
        DockNode& split = *step.split;
        // Other splits on the path do not own this edge. One with an invisible child shows no
        // splitter, so the search goes on outward.
        if (split.axis != axis || step.child != panelSide || !Visible(split.children[0], layout.hidden) ||
            !Visible(split.children[1], layout.hidden))
            continue;
        const int a = AxisIndex(axis);
        const float total = step.rect.size[a];
        const float min0 = MinSize(split.children[0], axis, layout.hidden);
        const float min1 = MinSize(split.children[1], axis, layout.hidden);
        // When the minimums do not fit, the clamp below would have crossed bounds, and FirstSize
        // ignores the ratio anyway.
        if (total <= 0.0f || min0 + min1 > total)
            return false;
        // The position is in the coordinates of space. A split starting at 100 with a total of
        // 1000 and the edge dragged to 400 gives a first size of 300 and a ratio of 0.3.
        const float first = std::clamp(std::round(position - step.rect.position[a]), min0, total - min1);
        split.ratio = first / total;
        return true;
    }
    // No split owns the edge: it lies on the border of the dock space and cannot move.
    return false;
}

DockRect DropPreview(const DockLayout& layout, const DockRect& space, const DockTarget& target, float outerShare)
{
    if (!target.leaf)
        return SideOf(space, target.zone, outerShare);
    const auto leaf = FindPlacedLeaf(LayOutDock(layout, space), *target.leaf);
    // The half must match the share DockPanel gives a split at a leaf, or the preview would differ
    // from the drop.
    return leaf ? SideOf(leaf->rect, target.zone, 0.5f) : DockRect{};
}

DockRect ZoneRect(const DockRect& rect, DockZone zone, bool outer)
{
    if (zone != DockZone::Centre) {
        const int a = AxisIndex(ZoneAxis(zone));
        // The outer band has a fixed width, turned into a share for SideOf. The inner max avoids
        // dividing by zero, and the outer min keeps the band within a rectangle narrower than it.
        return SideOf(rect, zone, outer ? std::min(1.0f, kOuterDropBand / std::max(1.0f, rect.size[a])) : 0.25f);
    }
    // The centre is what the side zones leave: a leaf 400 wide is inset by 100 on both sides,
    // leaving 200.
    const glm::vec2 inset = outer ? glm::vec2(kOuterDropBand) : rect.size * 0.25f;
    return {rect.position + inset, rect.size - 2.0f * inset};
}

std::optional<DockTarget> DropTargetAt(const std::vector<PlacedLeaf>& leaves, const DockRect& space, glm::vec2 mouse)
{
    if (!space.Contains(mouse))
        return std::nullopt;
    if (leaves.empty())
        return DockTarget{std::nullopt, DockZone::Centre};
    constexpr DockZone kSides[] = {DockZone::Left, DockZone::Right, DockZone::Top, DockZone::Bottom};
    // The outer bands are tested before the leaves they overlap, so near the border the whole
    // space wins. Where two bands meet, the earlier side in the list wins.
    for (DockZone zone : kSides)
        if (ZoneRect(space, zone, true).Contains(mouse))
            return DockTarget{std::nullopt, zone};
    for (const PlacedLeaf& leaf : leaves) {
        if (!leaf.rect.Contains(mouse))
            continue;
        // In a corner two bands meet: the edge nearer the mouse, relative to the leaf's size, wins.
        const glm::vec2 rel = (mouse - leaf.rect.position) / glm::max(leaf.rect.size, glm::vec2(1.0f));
        // The order must match kSides, which is read with the same index. In a leaf of 400 by 200
        // with the mouse at (80, 30) from its corner, the distances are 0.2, 0.8, 0.15 and 0.85,
        // so Top wins.
        const float distance[] = {rel.x, 1.0f - rel.x, rel.y, 1.0f - rel.y};
        const int nearest = static_cast<int>(std::min_element(std::begin(distance), std::end(distance)) - distance);
        return DockTarget{leaf.active, distance[nearest] < 0.25f ? kSides[nearest] : DockZone::Centre};
    }
    return std::nullopt;
}

} // namespace Lmf
