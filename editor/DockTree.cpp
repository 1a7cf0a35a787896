/*
 * Keeps the arrangement of panels as a binary tree of splits whose leaves hold tabs, beside lists
 * of floating, torn-off and hidden panels, and draws nothing itself. Moving a panel means taking
 * it out of wherever it is and then adding it in one place, so it is not held twice. LayOutDock
 * turns the tree into rectangles that leave hidden panels out, and MoveLeafEdge and DropPreview
 * reuse the same sizing, so splitters and previews agree with what is shown. The later part writes
 * a layout as text, one tree node per line, and reads it back, filling gaps from a fallback layout
 * and reporting the first problem it met.
 */
#include "editor/DockTree.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace Lmf {

namespace {

// Index into a glm::vec2, which lets the code below treat both axes alike.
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

// A split has exactly two children, the left or top one first, and ratio is the first one's share.
// The recursion below indexes both without checking.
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
    if (node.IsLeaf())
        return Contains(node.tabs, panel) ? &node : nullptr;
    // A panel sits in at most one leaf, so the first hit is the answer.
    for (Node& child : node.children)
        if (Node* leaf = FindLeaf(child, panel))
            return leaf;
    return nullptr;
}

// Returns true once the panel is found and taken out. Pointers to nodes held from before may be
// stale afterwards, since a split can be replaced by one of its children.
bool RemoveFromNode(DockNode& node, Panel panel)
{
    if (node.IsLeaf()) {
        const auto it = std::find(node.tabs.begin(), node.tabs.end(), panel);
        if (it == node.tabs.end())
            return false;
        const int index = static_cast<int>(it - node.tabs.begin());
        node.tabs.erase(it);
        // Keeps the same tab active where possible. With tabs A, B, C and C active (2), removing A
        // makes it 1, still C; removing C itself also gives 1, now B. Removing the last tab leaves
        // 0.
        if (index < node.active || node.active >= static_cast<int>(node.tabs.size()))
            node.active = std::max(0, node.active - 1);
        return true;
    }
    for (int i = 0; i < 2; ++i) {
        if (!RemoveFromNode(node.children[i], panel))
            continue;
        const DockNode& child = node.children[i];
        // A split with an emptied child gives its place to the other child. That one is moved to a
        // local first, because assigning it straight to node would destroy it while it is being
        // read. An emptied root leaf has no parent to do this and stays as the empty tree.
        if (child.IsLeaf() && child.tabs.empty()) {
            DockNode sibling = std::move(node.children[1 - i]);
            node = std::move(sibling);
        }
        return true;
    }
    return false;
}

// Goes depth first, first child before second, which is the order in which PlaceAsInFallback tries
// the panels.
void CollectPanels(const DockNode& node, std::vector<Panel>& out)
{
    out.insert(out.end(), node.tabs.begin(), node.tabs.end());
    for (const DockNode& child : node.children)
        CollectPanels(child, out);
}

bool Visible(const DockNode& node, const std::vector<Panel>& hidden)
{
    // An empty leaf counts as not visible, and so does one whose tabs are all hidden.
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
    // Sizes add up along the split's axis and overlap across it: two visible leaves side by side
    // need twice kMinDockSize in width but once in height.
    const float a = MinSize(node.children[0], axis, hidden);
    const float b = MinSize(node.children[1], axis, hidden);
    return node.axis == axis ? a + b : std::max(a, b);
}

// The first child's size along the split's axis: its ratio, within both children's minimums.
float FirstSize(const DockNode& split, float total, const std::vector<Panel>& hidden)
{
    const float min0 = MinSize(split.children[0], split.axis, hidden);
    const float min1 = MinSize(split.children[1], split.axis, hidden);
    // With minimums of 100 and 200 in a total of 1000, a ratio of 0.9 wants 900 and gets 800. In a
    // total of 240 both cannot fit, so the room is shared as the minimums are: 240 * 100 / 300 =
    // 80. The stored ratio is not changed, so the wanted size returns with the room.
    const float wanted = std::round(total * split.ratio);
    if (min0 + min1 <= total)
        return std::clamp(wanted, min0, total - min1);
    return std::round(total * min0 / (min0 + min1));
}

// The two children's rectangles; a child with nothing visible gets none and its sibling all.
std::array<DockRect, 2> ChildRects(const DockNode& split, const DockRect& rect, const std::vector<Panel>& hidden)
{
    const bool v0 = Visible(split.children[0], hidden);
    const bool v1 = Visible(split.children[1], hidden);
    // When neither child is visible the second gets the rectangle; FindPath can come here for a
    // hidden panel.
    if (!v0 || !v1)
        return v0 ? std::array<DockRect, 2>{rect, DockRect{}} : std::array<DockRect, 2>{DockRect{}, rect};
    const int a = AxisIndex(split.axis);
    // The second child takes what the first leaves, so rounding opens no gap: 401 at a ratio of
    // 0.5 becomes 201 and 200.
    const float first = FirstSize(split, rect.size[a], hidden);
    DockRect r0 = rect;
    DockRect r1 = rect;
    r0.size[a] = first;
    r1.position[a] += first;
    r1.size[a] -= first;
    return {r0, r1};
}

void Place(const DockNode& node, const DockRect& rect, const std::vector<Panel>& hidden,
           std::vector<PlacedLeaf>& out)
{
    if (node.IsLeaf()) {
        // The active panel given here is a placeholder, replaced below before the leaf is stored.
        PlacedLeaf leaf{rect, {}, Panel::Toolbar};
        for (Panel p : node.tabs)
            if (!Contains(hidden, p))
                leaf.tabs.push_back(p);
        if (leaf.tabs.empty())
            return;
        // Reached with at least one tab present, and active is kept within the tabs. If the chosen
        // tab is hidden the first visible one stands in, while the node keeps its choice for when
        // the tab is shown again.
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

// Points into the tree, so a path is valid until the next change to that tree.
struct PathStep {
    DockNode* split;
    DockRect rect;
    int child; // the side the panel is on
};

// The splits above the panel's leaf, nearest first.
bool FindPath(DockNode& node, const DockRect& rect, Panel panel, const std::vector<Panel>& hidden,
              std::vector<PathStep>& path)
{
    // A panel in a root leaf is found with an empty path, so success does not promise a step.
    if (node.IsLeaf())
        return Contains(node.tabs, panel);
    // The rectangles match those of LayOutDock when called with the same space and hidden list.
    const auto rects = ChildRects(node, rect, hidden);
    for (int i = 0; i < 2; ++i) {
        if (FindPath(node.children[i], rects[i], panel, hidden, path)) {
            // Steps are added while the recursion returns, which puts the nearest split first.
            path.push_back({&node, rect, i});
            return true;
        }
    }
    return false;
}

// Centre has no axis or side of its own and would come out here as Y and second; callers deal with
// it before asking.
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
    // A right or bottom part starts where the first child ends. For a width of 401 and a share of
    // 0.25 the first child gets round(300.75) = 301, so the part starts 301 in and is 100 wide.
    if (!ZoneIsFirst(zone))
        part.position[a] += rect.size[a] - size;
    return part;
}

} // namespace

// The titles are ImGui window names and also the names in the saved text, so changing one orphans
// that panel in existing files. They must not contain '|', which separates tabs there, nor begin
// or end with a blank, which the reader trims.
const char* PanelTitle(Panel panel)
{
    switch (panel) {
    case Panel::Toolbar:
        return "##toolbar";
    case Panel::Hierarchy:
        return "Hierarchy";
    case Panel::Scene:
        return "Scene 3D";
    case Panel::Inspector:
        return "Inspector";
    case Panel::Settings:
        return "Settings";
    case Panel::AssetBrowser:
        return "Asset Browser";
    case Panel::Console:
        return "Console";
    case Panel::AnimationEditor:
        return "Editeur de modele 3D anime";
    }
    return "";
}

// Matches whole titles of the panels in kDockPanels; other text gives nullopt.
std::optional<Panel> PanelFromTitle(std::string_view title)
{
    for (Panel panel : kDockPanels)
        if (title == PanelTitle(panel))
            return panel;
    return std::nullopt;
}

// The left and top edges belong to the rectangle, the right and bottom ones do not, so a point on
// the line between two neighbours lies in one of them.
bool DockRect::Contains(glm::vec2 point) const
{
    return point.x >= position.x && point.y >= position.y && point.x < position.x + size.x &&
           point.y < position.y + size.y;
}

// A display of 1280 by 720 with a menu bar of 20 and a toolbar of 50 leaves (0, 70) with a size of
// 1280 by 650. On a display lower than the bars the height is 0, not negative.
DockRect DockSpaceRect(const glm::vec2& display, float menuBarHeight, float toolbarHeight)
{
    const float top = menuBarHeight + toolbarHeight;
    return {{0.0f, top}, {display.x, std::max(0.0f, display.y - top)}};
}

DockLayout DefaultDockLayout(const glm::vec2& display, float menuBarHeight, float toolbarHeight)
{
    // The sizes come from the default tiles of DefaultPanelRect and are turned into ratios, so the
    // tree scales with the display.
    const auto size = [&](Panel panel) { return DefaultPanelRect(panel, display, menuBarHeight, toolbarHeight).size; };
    const DockRect space = DockSpaceRect(display, menuBarHeight, toolbarHeight);
    // Half is used where there is nothing to divide, as on a display without area.
    const auto share = [](float part, float whole) { return whole > 0.0f ? part / whole : 0.5f; };
    // Ratios are relative to the parent split, not the display. With a space 1000 wide and an
    // inspector of 250, the left part is 750 and the root's ratio 0.75; a hierarchy of 150 then
    // gets 150 / 750 = 0.2.
    const float leftWidth = space.size.x - size(Panel::Inspector).x;
    DockNode centre = Split(DockAxis::X, share(size(Panel::Hierarchy).x, leftWidth), Leaf(Panel::Hierarchy),
                            Split(DockAxis::X, 0.5f, Leaf(Panel::Scene), Leaf(Panel::AnimationEditor)));
    DockNode bottom = Split(DockAxis::X, share(size(Panel::AssetBrowser).x, leftWidth), Leaf(Panel::AssetBrowser),
                            Leaf(Panel::Console));
    DockNode left = Split(DockAxis::Y, share(size(Panel::Hierarchy).y, space.size.y), std::move(centre),
                          std::move(bottom));
    DockNode right = Split(DockAxis::Y, share(size(Panel::Inspector).y, space.size.y), Leaf(Panel::Inspector),
                           Leaf(Panel::Settings));
    DockLayout layout;
    layout.root = Split(DockAxis::X, share(leftWidth, space.size.x), std::move(left), std::move(right));
    // The animation editor has its place beside the scene but starts hidden, so the scene takes
    // that room until it is shown.
    layout.hidden = {Panel::AnimationEditor};
    return layout;
}

// Takes the panel out of the tree, the floating list and the torn-off list. The hidden list stays
// as it is, so a hidden panel that is moved remains hidden.
void RemovePanel(DockLayout& layout, Panel panel)
{
    RemoveFromNode(layout.root, panel);
    std::erase_if(layout.floating, [panel](const FloatingPanel& f) { return f.panel == panel; });
    std::erase_if(layout.tornOff, [panel](const TornOffPanel& t) { return t.panel == panel; });
}

// Puts the panel at a target, from wherever it was. Each refusal comes before RemovePanel, so
// false means the layout is unchanged.
bool DockPanel(DockLayout& layout, Panel panel, const DockTarget& target, float outerShare)
{
    // The target is remembered by a panel in it, not by a node, because RemovePanel may move
    // nodes.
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
        // Without a leaf, the centre means something just in an empty tree; elsewhere it would not
        // say which tabs to join.
        return false;
    }
    RemovePanel(layout, panel);

    // Looked up again after the removal. The anchor is not the removed panel, so its leaf is still
    // there.
    DockNode& node = anchor ? *FindLeaf(layout.root, *anchor) : layout.root;
    // An empty root takes the panel as its first tab whatever the zone, since there is nothing to
    // split.
    if (target.zone == DockZone::Centre || (node.IsLeaf() && node.tabs.empty())) {
        node.tabs.push_back(panel);
        node.active = static_cast<int>(node.tabs.size()) - 1;
        return true;
    }
    const bool first = ZoneIsFirst(target.zone);
    // A leaf is halved, while an edge of the whole space gives the new panel outerShare. Docking
    // right with 0.25 makes the old tree the first child with a ratio of 0.75.
    const float share = anchor ? 0.5f : outerShare;
    // The old content is moved out before its node is overwritten, so the new split stands at the
    // same point of the tree.
    DockNode old = std::move(node);
    node = first ? Split(ZoneAxis(target.zone), share, Leaf(panel), std::move(old))
                 : Split(ZoneAxis(target.zone), 1.0f - share, std::move(old), Leaf(panel));
    return true;
}

// RemovePanel erases the old entry first, so rect must not refer to an entry of the layout's own
// lists.
void FloatPanel(DockLayout& layout, Panel panel, const DockRect& rect)
{
    RemovePanel(layout, panel);
    layout.floating.push_back({panel, rect});
}

// Does nothing for a panel that is not in the tree.
void ActivateTab(DockLayout& layout, Panel panel)
{
    if (DockNode* leaf = FindLeaf(layout.root, panel))
        leaf->active = static_cast<int>(std::find(leaf->tabs.begin(), leaf->tabs.end(), panel) - leaf->tabs.begin());
}

void SetPanelHidden(DockLayout& layout, Panel panel, bool hidden)
{
    // Erased first in both cases, so repeated calls list a panel once at most. Its place in the
    // tree or among the floating panels is kept for when it is shown again.
    std::erase(layout.hidden, panel);
    if (hidden)
        layout.hidden.push_back(panel);
}

bool IsPanelHidden(const DockLayout& layout, Panel panel) { return Contains(layout.hidden, panel); }

// A hidden panel counts as docked, since it keeps its leaf.
bool IsPanelDocked(const DockLayout& layout, Panel panel)
{
    return FindLeaf(layout.root, panel) != nullptr;
}

// The pointer goes into the list and is valid until the list changes.
const FloatingPanel* FindFloating(const DockLayout& layout, Panel panel)
{
    const auto it = std::find_if(layout.floating.begin(), layout.floating.end(),
                                 [panel](const FloatingPanel& f) { return f.panel == panel; });
    return it == layout.floating.end() ? nullptr : &*it;
}

// The first other tab of the leaf, hidden or not; nullopt when the panel is alone or not docked.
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

// Here rect is in desktop coordinates, unlike that of a floating panel, and origin is the tab
// DockBack will try to rejoin.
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

// An empty tree, or one with each panel hidden, gives no leaves, which DropTargetAt takes as one
// big target.
std::vector<PlacedLeaf> LayOutDock(const DockLayout& layout, const DockRect& space)
{
    std::vector<PlacedLeaf> leaves;
    if (Visible(layout.root, layout.hidden))
        Place(layout.root, space, layout.hidden, leaves);
    return leaves;
}

// Returns a copy, which stays valid when the leaves are laid out again. A hidden tab is in no
// placed leaf and is not found.
std::optional<PlacedLeaf> FindPlacedLeaf(const std::vector<PlacedLeaf>& leaves, Panel panel)
{
    for (const PlacedLeaf& leaf : leaves)
        if (Contains(leaf.tabs, panel))
            return leaf;
    return std::nullopt;
}

bool MoveLeafEdge(DockLayout& layout, const DockRect& space, Panel panel, DockEdge edge, float position)
{
    const DockAxis axis = edge == DockEdge::Left || edge == DockEdge::Right ? DockAxis::X : DockAxis::Y;
    // A right or bottom edge belongs to a split that has the panel in its first child, a left or
    // top edge to one that has it in its second.
    const int panelSide = edge == DockEdge::Right || edge == DockEdge::Bottom ? 0 : 1;
    std::vector<PathStep> path;
    if (!FindPath(layout.root, space, panel, layout.hidden, path))
        return false;
    // From the panel outwards, the first split with that axis and side owns the edge. One with an
    // invisible child is passed over, because it shows no splitter.
    for (const PathStep& step : path) {
        DockNode& split = *step.split;
        if (split.axis != axis || step.child != panelSide || !Visible(split.children[0], layout.hidden) ||
            !Visible(split.children[1], layout.hidden))
            continue;
        const int a = AxisIndex(axis);
        const float total = step.rect.size[a];
        const float min0 = MinSize(split.children[0], axis, layout.hidden);
        const float min1 = MinSize(split.children[1], axis, layout.hidden);
        // With too little room ChildRects divides by the minimums and not the ratio, so there is
        // nothing to move, and the clamp below would get its bounds reversed.
        if (total <= 0.0f || min0 + min1 > total)
            return false;
        // For a split starting at x = 100 and 800 wide, an edge dragged to 340 makes the first
        // child 240 and the ratio 0.3, provided both minimums hold.
        const float first = std::clamp(std::round(position - step.rect.position[a]), min0, total - min1);
        split.ratio = first / total;
        return true;
    }
    return false;
}

DockRect DropPreview(const DockLayout& layout, const DockRect& space, const DockTarget& target, float outerShare)
{
    if (!target.leaf)
        return SideOf(space, target.zone, outerShare);
    // Lays out the present tree, which a dragged panel has already left, so this is the rectangle
    // DockPanel will divide. The half matches its share for a leaf; a target that is not placed
    // gives an empty rectangle.
    const auto leaf = FindPlacedLeaf(LayOutDock(layout, space), *target.leaf);
    return leaf ? SideOf(leaf->rect, target.zone, 0.5f) : DockRect{};
}

DockRect ZoneRect(const DockRect& rect, DockZone zone, bool outer)
{
    if (zone != DockZone::Centre) {
        const int a = AxisIndex(ZoneAxis(zone));
        // An outer zone has a fixed thickness, expressed as a share for SideOf: a band of 24 in a
        // width of 1200 is 0.02. The limits cover a space thinner than the band or without any
        // size. Inside a leaf a side zone is a quarter.
        return SideOf(rect, zone, outer ? std::min(1.0f, kOuterDropBand / std::max(1.0f, rect.size[a])) : 0.25f);
    }
    // In a leaf of 200 by 100 the inset is (50, 25), which leaves a centre of 100 by 50.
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
    // The outer bands are tested before the leaves they overlap, or the edge of the whole space
    // could not be reached.
    for (DockZone zone : kSides)
        if (ZoneRect(space, zone, true).Contains(mouse))
            return DockTarget{std::nullopt, zone};
    for (const PlacedLeaf& leaf : leaves) {
        if (!leaf.rect.Contains(mouse))
            continue;
        // In a corner two bands meet: the edge nearer the mouse, relative to the leaf's size, wins.
        const glm::vec2 rel = (mouse - leaf.rect.position) / glm::max(leaf.rect.size, glm::vec2(1.0f));
        // In the order of kSides, so the index of the smallest names the zone. At (40, 30) in a
        // leaf of 400 by 200 the distances are 0.1, 0.9, 0.15 and 0.85, which gives Left; with
        // each at 0.25 or more it is Centre.
        const float distance[] = {rel.x, 1.0f - rel.x, rel.y, 1.0f - rel.y};
        const int nearest = static_cast<int>(std::min_element(std::begin(distance), std::end(distance)) - distance);
        return DockTarget{leaf.active, distance[nearest] < 0.25f ? kSides[nearest] : DockZone::Centre};
    }
    return std::nullopt;
}

// ---- Saved text ------------------------------------------------------------------------

namespace {

// Writes a node before its children, first child first. As a split has exactly two children,
// ReadNode can rebuild the tree from the order of the lines, without brackets or indentation.
void WriteNode(const DockNode& node, std::string& out)
{
    char line[64];
    if (!node.IsLeaf()) {
        std::snprintf(line, sizeof line, "Node=Split %c %.6f\n", node.axis == DockAxis::X ? 'X' : 'Y',
                      static_cast<double>(node.ratio));
        out += line;
        WriteNode(node.children[0], out);
        WriteNode(node.children[1], out);
        return;
    }
    // The active index comes first and the titles after it, as in "Node=Leaf 1 Hierarchy|Console",
    // because titles may contain blanks.
    out += "Node=Leaf " + std::to_string(node.active) + " ";
    for (std::size_t i = 0; i < node.tabs.size(); ++i)
        out += (i ? "|" : "") + std::string(PanelTitle(node.tabs[i]));
    out += "\n";
}

// Returns a view into the same text. The carriage return is dropped for files with Windows line
// ends.
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// The next blank-separated word, taken off the front of text.
std::string_view NextWord(std::string_view& text)
{
    // "Split X 0.5" yields "Split" and leaves "X 0.5". At the end of the text the word is empty,
    // which ParseNumber rejects.
    text = Trim(text);
    const std::size_t end = std::min(text.find(' '), text.size());
    const std::string_view word = text.substr(0, end);
    text.remove_prefix(end);
    text = Trim(text);
    return word;
}

// A name from the file as it may be shown on one output line: control bytes become '?'.
std::string Quoted(std::string_view name)
{
    // Cut to 64 characters, so a damaged file cannot flood the output.
    std::string out = "\"";
    for (char c : name.substr(0, 64))
        out += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
    return out + "\"";
}

template <typename T> std::optional<T> ParseNumber(std::string_view word)
{
    T value{};
    // The whole word has to be a number, so "12px" is refused. Unlike strtof, from_chars does not
    // depend on the locale's decimal sign.
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size())
        return std::nullopt;
    return value;
}

// Four numbers, x y width height, taken off the front of line; nullopt when they do not read
// or the size is below kMinDockSize.
std::optional<DockRect> ReadRect(std::string_view& line)
{
    float numbers[4];
    for (float& n : numbers) {
        const auto value = ParseNumber<float>(NextWord(line));
        // from_chars also accepts "inf" and "nan", which would spoil every later size computation.
        if (!value || !std::isfinite(*value))
            return std::nullopt;
        n = *value;
    }
    if (numbers[2] < kMinDockSize || numbers[3] < kMinDockSize)
        return std::nullopt;
    return DockRect{{numbers[0], numbers[1]}, {numbers[2], numbers[3]}};
}

// State shared by the parts of ParseDockLayout. The nodes are views into its text, next moves
// through them as ReadNode recurses, and seen spans the tree, the floating and the torn-off lines,
// so a panel gets one place across them.
struct Reader {
    std::vector<std::string_view> nodes; // the values of the Node= lines, in order
    std::size_t next = 0;
    std::vector<Panel> seen;
    std::optional<std::string> problem;

    // Keeps the first problem; later ones are often its consequences.
    void Note(std::string text)
    {
        if (!problem)
            problem = std::move(text);
    }

    // Panels the reader has not placed yet, by title; unknown and repeated ones are noted and left out.
    std::optional<Panel> TakePanel(std::string_view title)
    {
        const auto panel = PanelFromTitle(title);
        if (!panel) {
            Note("unknown panel " + Quoted(title));
            return std::nullopt;
        }
        if (Contains(seen, *panel)) {
            Note("panel " + Quoted(title) + " placed twice");
            return std::nullopt;
        }
        seen.push_back(*panel);
        return panel;
    }

    // A node in prefix order; nullopt when the tree's shape cannot be read.
    std::optional<DockNode> ReadNode(int depth)
    {
        // Ends the reading when lines run out, and limits the depth so that a damaged file cannot
        // exhaust the stack.
        if (next >= nodes.size() || depth > 64)
            return std::nullopt;
        std::string_view line = nodes[next++];
        const std::string_view kind = NextWord(line);
        if (kind == "Split") {
            const std::string_view axisWord = NextWord(line);
            const auto ratio = ParseNumber<float>(NextWord(line));
            // A ratio of 0 or 1 would leave one child without room. Text after the ratio also
            // makes the line unreadable.
            if ((axisWord != "X" && axisWord != "Y") || !ratio || !std::isfinite(*ratio) || *ratio <= 0.0f ||
                *ratio >= 1.0f || !line.empty())
                return std::nullopt;
            // The first child has to be read completely before the second, since both take their
            // lines from the same position.
            auto first = ReadNode(depth + 1);
            auto second = first ? ReadNode(depth + 1) : std::nullopt;
            if (!second)
                return std::nullopt;
            return Split(axisWord == "X" ? DockAxis::X : DockAxis::Y, *ratio, std::move(*first), std::move(*second));
        }
        if (kind != "Leaf")
            return std::nullopt;
        const auto active = ParseNumber<int>(NextWord(line));
        if (!active)
            return std::nullopt;
        DockNode leaf;
        // Separated at '|' and not at blanks, as in "Scene 3D|Console". A refused panel is left
        // out, which can leave the leaf empty until DropEmptyLeaves runs.
        while (!line.empty()) {
            const std::size_t bar = std::min(line.find('|'), line.size());
            if (const auto panel = TakePanel(Trim(line.substr(0, bar))))
                leaf.tabs.push_back(*panel);
            line.remove_prefix(std::min(bar + 1, line.size()));
        }
        // The index may be out of range in the file, or because refused panels shortened the list.
        // An empty leaf gets 0.
        leaf.active = std::clamp(*active, 0, std::max(0, static_cast<int>(leaf.tabs.size()) - 1));
        return leaf;
    }
};

// Removes the leaves that ended up with no panel, letting their siblings take their place.
void DropEmptyLeaves(DockNode& node)
{
    if (node.IsLeaf())
        return;
    // Children first, so a subtree that empties completely has already become one empty leaf when
    // its parent looks at it. If both are empty, an empty leaf remains for the next level; at the
    // root ParseDockLayout handles it.
    DropEmptyLeaves(node.children[0]);
    DropEmptyLeaves(node.children[1]);
    for (int i = 0; i < 2; ++i) {
        const DockNode& child = node.children[i];
        if (child.IsLeaf() && child.tabs.empty()) {
            DockNode sibling = std::move(node.children[1 - i]);
            node = std::move(sibling);
            return;
        }
    }
}

// Puts a panel the layout lacks where the fallback has it: beside (or with) the nearest
// panels it shares a split with there.
void PlaceAsInFallback(DockLayout& layout, Panel panel, const DockLayout& fallback)
{
    // A copy, since FindPath hands out non-const nodes; the path points into it.
    DockNode fallbackRoot = fallback.root;
    std::vector<PathStep> path;
    // Just the splits and sides matter here, so an empty rectangle and hidden list will do. A
    // panel missing from the fallback's tree floats as it does there, or else goes to the right
    // edge.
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
    // From the nearest split outwards, looks for any panel on the other side that the layout has
    // docked. In the default layout Console is the second child beside Asset Browser, so it is put
    // to the right of that panel when it is docked.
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
                // DockPanel has just wrapped the sibling's leaf in a new split, which is now the
                // nearest one above the panel. The panel is on the same side as in the fallback,
                // so the ratio can be copied as it is.
                FindPath(layout.root, {}, panel, {}, placed);
                placed.front().split->ratio = step.split->ratio;
                return;
            }
    }
    // None of its neighbours are docked, so the panel takes the edge of the whole space, or all of
    // it when the tree is empty.
    DockPanel(layout, panel, {std::nullopt, layout.root.tabs.empty() && layout.root.IsLeaf() ? DockZone::Centre
                                                                                                 : DockZone::Right});
}

// "key=x y width height ", as ReadRect reads it.
std::string RectLine(const char* key, const DockRect& rect)
{
    // Whole pixels, as in "Floating=120 80 400 300 Console"; the trailing blank parts the height
    // from the title. Even the largest float prints in 40 characters, so four of them fit.
    char line[256];
    std::snprintf(line, sizeof line, "%s=%.0f %.0f %.0f %.0f ", key, static_cast<double>(rect.position.x),
                  static_cast<double>(rect.position.y), static_cast<double>(rect.size.x),
                  static_cast<double>(rect.size.y));
    return line;
}

bool OnSomeScreen(const DockRect& rect, const std::vector<DockRect>& screens)
{
    return std::any_of(screens.begin(), screens.end(), [&](const DockRect& screen) {
        // Rectangles that do not meet give a negative overlap. At least kMinDockSize in both
        // directions on one screen is required, so there is enough of the window to grab. With no
        // screens given the answer is false.
        const glm::vec2 overlap = glm::min(rect.Max(), screen.Max()) - glm::max(rect.position, screen.position);
        return overlap.x >= kMinDockSize && overlap.y >= kMinDockSize;
    });
}

} // namespace

void DockBack(DockLayout& layout, Panel panel, const DockLayout& fallback)
{
    const TornOffPanel* tornOff = FindTornOff(layout, panel);
    if (!tornOff)
        return;
    // Copied because RemovePanel erases the entry that tornOff points to.
    const std::optional<Panel> origin = tornOff->origin;
    RemovePanel(layout, panel);
    // Rejoins its former tab mate if that one is still docked, and otherwise goes where the
    // fallback has it.
    if (!origin || !IsPanelDocked(layout, *origin) || !DockPanel(layout, panel, {*origin, DockZone::Centre}))
        PlaceAsInFallback(layout, panel, fallback);
}

std::string SerialiseDockLayout(const DockLayout& layout)
{
    // Just the tree's lines depend on their order; the reader sorts the others by key.
    std::string out;
    WriteNode(layout.root, out);
    for (const FloatingPanel& f : layout.floating)
        out += RectLine("Floating", f.rect) + PanelTitle(f.panel) + "\n";
    for (const TornOffPanel& t : layout.tornOff) {
        out += RectLine("TornOff", t.rect) + PanelTitle(t.panel);
        if (t.origin)
            out += "|" + std::string(PanelTitle(*t.origin));
        out += "\n";
    }
    for (Panel panel : layout.hidden)
        out += "Hidden=" + std::string(PanelTitle(panel)) + "\n";
    return out;
}

// Builds a layout from whatever can be read. Lines are sorted by key, then the tree, the floating
// and the torn-off panels claim their panels in that order, and panels left without a place get
// one from the fallback. A problem is reported but never stops the reading.
ParsedDockLayout ParseDockLayout(std::string_view text, const DockLayout& fallback,
                                 const std::vector<DockRect>& screens)
{
    Reader reader;
    std::vector<std::string_view> floatingLines, tornOffLines, hiddenLines;
    // Blank lines are counted too, so the number in a note is the line's number within this text.
    for (int number = 1; !text.empty(); ++number) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = Trim(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.empty())
            continue;
        const std::size_t equals = line.find('=');
        const std::string_view key = line.substr(0, equals);
        const std::string_view value = equals == std::string_view::npos ? std::string_view{} : line.substr(equals + 1);
        if (key == "Node")
            reader.nodes.push_back(value);
        else if (key == "Floating")
            floatingLines.push_back(value);
        else if (key == "TornOff")
            tornOffLines.push_back(value);
        else if (key == "Hidden")
            hiddenLines.push_back(value);
        else
            reader.Note("unreadable line " + std::to_string(number));
    }

    ParsedDockLayout result;
    auto root = reader.ReadNode(0);
    // Node lines left over mean that the shape was damaged, even if a complete tree was read
    // before them.
    if (root && reader.next == reader.nodes.size()) {
        DropEmptyLeaves(*root);
        result.layout.root = std::move(*root);
    } else {
        reader.Note(reader.nodes.empty() ? "no dock tree" : "unreadable dock tree");
        // Panels claimed by the abandoned tree have to be free again, or the floating and torn-off
        // lines below would be refused as repeats.
        reader.seen.clear();
        result.layout.root = DockNode{}; // every panel goes to its default place below
    }

    for (std::string_view line : floatingLines) {
        const auto rect = ReadRect(line);
        if (!rect) {
            reader.Note("unreadable floating panel");
            continue;
        }
        if (const auto panel = reader.TakePanel(line))
            result.layout.floating.push_back({*panel, *rect});
    }
    for (std::string_view line : tornOffLines) {
        const auto rect = ReadRect(line);
        if (!rect) {
            reader.Note("unreadable torn-off panel");
            continue;
        }
        const std::size_t bar = std::min(line.find('|'), line.size());
        const auto panel = reader.TakePanel(Trim(line.substr(0, bar)));
        if (!panel)
            continue;
        std::optional<Panel> origin;
        // The origin is looked up without TakePanel, since it names another panel that has a place
        // of its own. A bad origin is dropped, and the torn-off panel is kept.
        if (bar < line.size()) {
            const std::string_view originTitle = Trim(line.substr(bar + 1));
            origin = PanelFromTitle(originTitle);
            if (!origin || *origin == *panel) {
                reader.Note("unknown panel " + Quoted(originTitle));
                origin.reset();
            }
        }
        result.layout.tornOff.push_back({*panel, *rect, origin});
    }
    // Hiding is separate from placing, so these panels still need a place and are not marked as
    // seen.
    for (std::string_view line : hiddenLines) {
        if (const auto panel = PanelFromTitle(line))
            SetPanelHidden(result.layout, *panel, true);
        else
            reader.Note("unknown panel " + Quoted(line));
    }

    if (result.layout.root.IsLeaf() && result.layout.root.tabs.empty()) {
        // Nothing of the tree could be read: the fallback's tree, less the floating panels.
        DockLayout rebuilt = fallback;
        rebuilt.floating = std::move(result.layout.floating);
        // Without any readable Hidden line the fallback's hidden panels stay hidden.
        if (!result.layout.hidden.empty())
            rebuilt.hidden = std::move(result.layout.hidden);
        rebuilt.tornOff = std::move(result.layout.tornOff);
        // RemoveFromNode and not RemovePanel, which would also erase the entry from the very list
        // being walked.
        for (const FloatingPanel& f : rebuilt.floating)
            RemoveFromNode(rebuilt.root, f.panel);
        for (const TornOffPanel& t : rebuilt.tornOff)
            RemoveFromNode(rebuilt.root, t.panel);
        result.layout = std::move(rebuilt);
    } else {
        // The tree was usable, but a panel it does not mention, such as one a file was written
        // without, would otherwise be unreachable.
        for (Panel panel : kDockPanels) {
            if (Contains(reader.seen, panel))
                continue;
            reader.Note("no place for " + Quoted(PanelTitle(panel)));
            PlaceAsInFallback(result.layout, panel, fallback);
        }
    }
    // Walks a copy, because DockBack erases from the layout's list. It runs last, so the panels it
    // docks beside are already in place.
    for (const TornOffPanel& t : std::vector<TornOffPanel>(result.layout.tornOff)) {
        if (OnSomeScreen(t.rect, screens))
            continue;
        reader.Note("torn-off window " + Quoted(PanelTitle(t.panel)) + " is off every screen");
        DockBack(result.layout, t.panel, fallback);
    }
    result.problem = std::move(reader.problem);
    return result;
}

} // namespace Lmf
