// The docking layout without a window: the default tree, docking, undocking, splitters,
// resizing, and the saved text read back (broken text included).
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "editor/DockLayoutText.h"

namespace Lmf {
// Readable failures.
void PrintTo(const DockRect& r, std::ostream* os)
{
    *os << "(" << r.position.x << ", " << r.position.y << ") " << r.size.x << "x" << r.size.y;
}
} // namespace Lmf

namespace {

using namespace Lmf;

// Both bars lie above the dock space, so at any display size it starts at y = 19 + 46 = 65.
constexpr float kMenuBar = 19.0f;
constexpr float kToolbar = 46.0f;
// Literals further down depend on this size: the scene's right edge 1248 is 0.78 x 1600, and the
// saved text holds that ratio as 0.780000. Changing the display means changing those too.
const glm::vec2 kDisplay(1600.0f, 900.0f);

// Builds a fresh layout on each call, so a test can modify its own copy and still compare with an
// untouched default.
DockLayout Default(glm::vec2 display = kDisplay) { return DefaultDockLayout(display, kMenuBar, kToolbar); }
DockRect Space(glm::vec2 display = kDisplay) { return DockSpaceRect(display, kMenuBar, kToolbar); }

// Maps each placed leaf by its active tab. Hidden panels and tabs behind the active one have no
// entry, and at() throws for them, which fails the test.
std::map<Panel, DockRect> Rects(const DockLayout& layout, glm::vec2 display = kDisplay)
{
    std::map<Panel, DockRect> rects;
    for (const PlacedLeaf& leaf : LayOutDock(layout, Space(display)))
        rects[leaf.active] = leaf.rect;
    return rects;
}

// The expected rectangle comes from the panel table's default placement and needs no DockLayout,
// so it can be compared with what the tree places.
DockRect Tile(Panel panel, glm::vec2 display = kDisplay)
{
    const PanelRect r = DefaultPanelRect(panel, display, kMenuBar, kToolbar);
    return {r.position, r.size};
}

// The placed leaves cover the dock space exactly: inside it, no overlap, no gap.
void ExpectTilesSpace(const DockLayout& layout, const DockRect& space)
{
    const auto leaves = LayOutDock(layout, space);
    // Inside the space, no two overlapping, and the same total area: together these three checks
    // rule out a gap. An empty layout fails too, as its area stays 0.
    float area = 0.0f;
    for (std::size_t i = 0; i < leaves.size(); ++i) {
        const DockRect& r = leaves[i].rect;
        SCOPED_TRACE(PanelTitle(leaves[i].active));
        EXPECT_GE(r.position.x, space.position.x);
        EXPECT_GE(r.position.y, space.position.y);
        EXPECT_LE(r.Max().x, space.Max().x);
        EXPECT_LE(r.Max().y, space.Max().y);
        area += r.size.x * r.size.y;
        // Starting at i + 1 compares each pair once and keeps a leaf from being compared with
        // itself.
        for (std::size_t j = i + 1; j < leaves.size(); ++j) {
            const DockRect& o = leaves[j].rect;
            // Touching edges count as apart, hence <= and not <: neighbours in a tiled layout
            // share an edge coordinate.
            const bool apart = r.Max().x <= o.position.x || o.Max().x <= r.position.x ||
                               r.Max().y <= o.position.y || o.Max().y <= r.position.y;
            EXPECT_TRUE(apart) << "overlaps " << PanelTitle(leaves[j].active);
        }
    }
    // The sum collects float rounding, so this comparison allows a few units in the last place
    // while the edge checks above are exact.
    EXPECT_FLOAT_EQ(area, space.size.x * space.size.y);
}

// Every dockable panel exactly once, in the tree, floating or torn off.
void ExpectEveryPanelOnce(const DockLayout& layout)
{
    for (Panel panel : kPanels) {
        // A hidden panel has to count as docked here. The default layout starts with one hidden,
        // and it must still add up to 1.
        const int count = (IsPanelDocked(layout, panel) ? 1 : 0) + (FindFloating(layout, panel) ? 1 : 0) +
                          (FindTornOff(layout, panel) ? 1 : 0);
        EXPECT_EQ(count, 1) << PanelTitle(panel);
    }
}

TEST(DockTree, DefaultTreeHoldsEveryPanelAtItsDefaultTileExactly)
{
    // The odd size 1023x577 makes the ratios fall between pixels, where tree and default tiles
    // must still round to the same edges.
    for (const glm::vec2 display : {kDisplay, glm::vec2(1920, 1080), glm::vec2(1366, 768), glm::vec2(1023, 577)}) {
        SCOPED_TRACE(testing::Message() << display.x << "x" << display.y);
        const DockLayout layout = Default(display);
        ExpectEveryPanelOnce(layout);
        const auto rects = Rects(layout, display);
        // Counts the rows expected on screen, so the size check after the loop also catches a leaf
        // that no row accounts for.
        std::size_t shown = 0;
        for (const PanelRow& row : PanelRows()) {
            SCOPED_TRACE(row.title);
            if (row.place.opensOver) { // waits hidden, and opens at its own tile
                EXPECT_TRUE(IsPanelHidden(layout, row.panel));
                // Opened in a copy, because showing the panel takes room from the leaf it opens
                // over and would spoil the checks of later rows.
                DockLayout opened = layout;
                SetPanelHidden(opened, row.panel, false);
                EXPECT_EQ(Rects(opened, display).at(row.panel), Tile(row.panel, display));
                continue;
            }
            ++shown;
            // Stops the test with a readable failure before at() would throw on a missing panel.
            ASSERT_TRUE(rects.contains(row.panel));
            EXPECT_EQ(rects.at(row.panel), Tile(row.panel, display));
        }
        EXPECT_EQ(rects.size(), shown);
    }
}

// The editor's room comes from the scene alone. The scene is 1248 - 256 = 992 wide and the split
// between the two is 0.400202, so the scene keeps 397 px and the editor gets 595.
TEST(DockTree, AnimationEditorFirstOpensRightOfTheSceneWithBothVisible)
{
    DockLayout layout = Default();
    SetPanelHidden(layout, Panel::AnimationEditor, false);
    const auto rects = Rects(layout);
    EXPECT_EQ(rects.at(Panel::AnimationEditor), Tile(Panel::AnimationEditor));
    const DockRect scene = Tile(Panel::Scene);
    EXPECT_EQ(rects.at(Panel::Scene), (DockRect{scene.position, {scene.size.x - rects.at(Panel::AnimationEditor).size.x,
                                                                 scene.size.y}}));
    ExpectTilesSpace(layout, Space());
}

// One drop and its expected outcome. Expected rectangles are functions of the target's rectangle
// before the drop, so the cases hold no pixel numbers.
struct DockCase {
    const char* name;
    Panel panel;
    // A target without a leaf means the edge of the whole dock space.
    DockTarget target;
    // Where the panel lands and what happens to the target leaf's panel (or Scene 3D).
    std::function<DockRect(DockRect)> panelRect;
    // Checked only when the target names a leaf; a drop along the space's edge has no single
    // anchor.
    std::function<DockRect(DockRect)> anchorRect;
};

class DockPanelCases : public testing::TestWithParam<DockCase> {};

TEST_P(DockPanelCases, PanelLandsWhereTheZoneSaysAndTheRestStillTiles)
{
    const DockCase& c = GetParam();
    DockLayout layout = Default();
    const Panel anchor = c.target.leaf.value_or(Panel::Scene);
    // The default tile is a valid "before" only if taking the panel out of its old place doesn't
    // resize the anchor. Settings dropped on Inspector would break this, since Inspector grows as
    // soon as Settings leaves.
    const DockRect before = c.target.leaf ? Tile(anchor) : Space();
    // The preview has to be asked for before DockPanel changes the tree, as it is a prediction
    // from the old layout.
    const DockRect preview = DropPreview(layout, Space(), c.target);
    ASSERT_TRUE(DockPanel(layout, c.panel, c.target));
    const auto leaves = LayOutDock(layout, Space());
    const auto leaf = FindPlacedLeaf(leaves, c.panel);
    ASSERT_TRUE(leaf);
    EXPECT_EQ(leaf->rect, c.panelRect(before));
    EXPECT_EQ(preview, leaf->rect) << "the preview shows where the panel lands";
    if (c.target.leaf) {
        EXPECT_EQ(FindPlacedLeaf(leaves, anchor)->rect, c.anchorRect(before));
    }
    ExpectTilesSpace(layout, Space());
    ExpectEveryPanelOnce(layout);
}

// The first half is rounded and the second takes the remainder, so both add up exactly: a width of
// 101 gives 51 on the left and 50 on the right.
DockRect LeftHalf(DockRect r) { return {r.position, {std::round(r.size.x * 0.5f), r.size.y}}; }
// Must subtract the rounded left width. Rounding each half by itself would make 51 + 51 out of 101
// and overlap by a pixel.
DockRect RightHalf(DockRect r)
{
    const float left = std::round(r.size.x * 0.5f);
    return {{r.position.x + left, r.position.y}, {r.size.x - left, r.size.y}};
}
DockRect TopHalf(DockRect r) { return {r.position, {r.size.x, std::round(r.size.y * 0.5f)}}; }
// Starts at the rounded top height, since y grows downwards, and takes what is left.
DockRect BottomHalf(DockRect r)
{
    const float top = std::round(r.size.y * 0.5f);
    return {{r.position.x, r.position.y + top}, {r.size.x, r.size.y - top}};
}
// For a Centre drop the panel becomes a tab, so panel and anchor share the target's unchanged
// rectangle.
DockRect Same(DockRect r) { return r; }

// A drop on a leaf's edge takes half of that leaf, while a drop along the space's edge takes a
// quarter of the space. The last argument builds test names from the case names, so these must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    DockTree, DockPanelCases,
    testing::Values(DockCase{"ConsoleRightOfScene", Panel::Console, {Panel::Scene, DockZone::Right}, RightHalf, LeftHalf},
                    DockCase{"ConsoleLeftOfScene", Panel::Console, {Panel::Scene, DockZone::Left}, LeftHalf, RightHalf},
                    DockCase{"HierarchyAboveInspector", Panel::Hierarchy, {Panel::Inspector, DockZone::Top}, TopHalf,
                             BottomHalf},
                    DockCase{"SettingsBelowScene", Panel::Settings, {Panel::Scene, DockZone::Bottom}, BottomHalf,
                             TopHalf},
                    DockCase{"ConsoleAsTabOfInspector", Panel::Console, {Panel::Inspector, DockZone::Centre}, Same,
                             Same},
                    DockCase{"InspectorAlongTheSpaceTop", Panel::Inspector, {std::nullopt, DockZone::Top},
                             [](DockRect s) { return DockRect{s.position, {s.size.x, std::round(s.size.y * 0.25f)}}; },
                             Same}),
    [](const testing::TestParamInfo<DockCase>& info) { return std::string(info.param.name); });

TEST(DockTree, DockingAsATabShowsTheNewTabAndKeepsTheOthers)
{
    DockLayout layout = Default();
    // Console is appended after Inspector and becomes the active tab, which the two checks below
    // read from the placed leaf.
    ASSERT_TRUE(DockPanel(layout, Panel::Console, {Panel::Inspector, DockZone::Centre}));
    auto leaf = FindPlacedLeaf(LayOutDock(layout, Space()), Panel::Inspector);
    ASSERT_TRUE(leaf);
    EXPECT_EQ(leaf->tabs, (std::vector<Panel>{Panel::Inspector, Panel::Console}));
    EXPECT_EQ(leaf->active, Panel::Console);
    ActivateTab(layout, Panel::Inspector);
    // Laid out again because the leaf found above describes the layout before ActivateTab.
    EXPECT_EQ(FindPlacedLeaf(LayOutDock(layout, Space()), Panel::Inspector)->active, Panel::Inspector);
    // The asset browser took the console's place.
    EXPECT_EQ(Rects(layout).at(Panel::AssetBrowser).size.x, Tile(Panel::AssetBrowser).size.x + Tile(Panel::Console).size.x);
}

TEST(DockTree, UndockingATabLeavesTheOthersAndTheActiveTabValid)
{
    DockLayout layout = Default();
    DockPanel(layout, Panel::Console, {Panel::Inspector, DockZone::Centre});
    DockPanel(layout, Panel::Hierarchy, {Panel::Inspector, DockZone::Centre}); // active: index 2
    // The tabs are Inspector 0, Console 1 and Hierarchy 2. Removing the last leaves the active
    // index 2 past the end of a two-tab list, so it has to drop to 1, which is Console.
    RemovePanel(layout, Panel::Hierarchy);
    const auto leaf = FindPlacedLeaf(LayOutDock(layout, Space()), Panel::Inspector);
    ASSERT_TRUE(leaf);
    EXPECT_EQ(leaf->tabs, (std::vector<Panel>{Panel::Inspector, Panel::Console}));
    EXPECT_EQ(leaf->active, Panel::Console);
    // Losing a tab must not move or resize a leaf that still has others.
    EXPECT_EQ(leaf->rect, Tile(Panel::Inspector));
}

// Settings sits below Inspector in the same column, so Inspector is the sibling that grows to the
// sum of both heights.
TEST(DockTree, RemovingTheLastPanelOfALeafLetsItsSiblingTakeThePlace)
{
    DockLayout layout = Default();
    RemovePanel(layout, Panel::Settings);
    const DockRect inspector = Tile(Panel::Inspector);
    const DockRect settings = Tile(Panel::Settings);
    EXPECT_EQ(Rects(layout).at(Panel::Inspector),
              (DockRect{inspector.position, {inspector.size.x, inspector.size.y + settings.size.y}}));
    ExpectTilesSpace(layout, Space());

    // Emptying the whole tree leaves an empty leaf that takes the next panel whole.
    for (Panel panel : kPanels)
        RemovePanel(layout, panel);
    // The loop removes Settings a second time and also takes out the hidden animation editor, so
    // RemovePanel has to accept a panel that is no longer in the tree.
    EXPECT_TRUE(LayOutDock(layout, Space()).empty());
    ASSERT_TRUE(DockPanel(layout, Panel::Console, {std::nullopt, DockZone::Centre}));
    EXPECT_EQ(Rects(layout).at(Panel::Console), Space());
}

TEST(DockTree, DockingOntoItsOwnSingleLeafOrAMissingLeafChangesNothing)
{
    DockLayout layout = Default();
    const DockLayout before = layout;
    // Console is alone in its leaf. Taking it out to split that same leaf would leave no target to
    // dock beside, so the call is refused.
    EXPECT_FALSE(DockPanel(layout, Panel::Console, {Panel::Console, DockZone::Right}));
    RemovePanel(layout, Panel::Settings);
    const DockLayout withoutSettings = layout;
    // The target has to be looked up before Console is taken out of its place. Otherwise a refused
    // drop would still lose the panel, which the comparison below would show.
    EXPECT_FALSE(DockPanel(layout, Panel::Console, {Panel::Settings, DockZone::Centre}));
    EXPECT_EQ(layout, withoutSettings);
    // Proves that the layout comparison notices a removed panel; without that the equality check
    // above would mean little.
    EXPECT_NE(before, withoutSettings);
}

TEST(DockTree, HiddenPanelsGiveTheirRoomAwayAndComeBackWhereTheyWere)
{
    DockLayout layout = Default();
    SetPanelHidden(layout, Panel::Console, true);
    EXPECT_EQ(Rects(layout).count(Panel::Console), 0u);
    EXPECT_EQ(Rects(layout).at(Panel::AssetBrowser).size.x, Tile(Panel::AssetBrowser).size.x + Tile(Panel::Console).size.x);
    ExpectTilesSpace(layout, Space());
    // No target is needed to bring it back: a hidden panel keeps its leaf and split ratio, and the
    // layout merely gives its room to the neighbour.
    SetPanelHidden(layout, Panel::Console, false);
    EXPECT_EQ(Rects(layout).at(Panel::Console), Tile(Panel::Console));
}

TEST(DockTree, SplitterMovesStopAtTheMinimumSizeOnEachSide)
{
    // Each case drags the splitter between Hierarchy and Scene 3D, in a fresh layout, from one
    // side or the other.
    const struct {
        const char* name;
        Panel panel;
        DockEdge edge;
        // An x coordinate in the display, not a distance. It equals the resulting Hierarchy width
        // because that panel starts at x = 0.
        float to;
        // Also the scene's new left edge. In the last case the scene ends at 1248 and keeps 60, so
        // Hierarchy stops at 1188 although the mouse asked for 5000.
        float hierarchyWidth;
    } cases[] = {{"plain move", Panel::Hierarchy, DockEdge::Right, 400.0f, 400.0f},
                 {"from the other side", Panel::Scene, DockEdge::Left, 300.0f, 300.0f},
                 {"too far left", Panel::Hierarchy, DockEdge::Right, 10.0f, kMinDockSize},
                 // The scene keeps 60 px; the hidden animation editor beside it needs none.
                 {"too far right", Panel::Hierarchy, DockEdge::Right, 5000.0f, 1248.0f - kMinDockSize}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DockLayout layout = Default();
        // A clamped move still returns true; false means that the edge has no splitter.
        ASSERT_TRUE(MoveLeafEdge(layout, Space(), c.panel, c.edge, c.to));
        const auto rects = Rects(layout);
        EXPECT_EQ(rects.at(Panel::Hierarchy).size.x, c.hierarchyWidth);
        EXPECT_EQ(rects.at(Panel::Scene).position.x, c.hierarchyWidth);
        EXPECT_EQ(rects.at(Panel::Inspector), Tile(Panel::Inspector)) << "other splits stay";
        ExpectTilesSpace(layout, Space());
    }
    DockLayout layout = Default();
    // Both edges lie on the border of the dock space, with no neighbour to trade room with, so
    // there is nothing to move.
    EXPECT_FALSE(MoveLeafEdge(layout, Space(), Panel::Hierarchy, DockEdge::Left, 30.0f)) << "the dock space's edge";
    EXPECT_FALSE(MoveLeafEdge(layout, Space(), Panel::Inspector, DockEdge::Top, 30.0f));
}

TEST(DockTree, MainWindowResizeKeepsTheRatiosAndTheMinimums)
{
    DockLayout layout = Default();
    // Adds a second side-by-side split inside the first, so the ratios are also checked in nested
    // splits.
    DockPanel(layout, Panel::Console, {Panel::Scene, DockZone::Right});
    const auto big = Rects(layout);
    const glm::vec2 half = kDisplay * 0.5f;
    const auto small = Rects(layout, half);
    // Only widths are compared, because the bars keep their 65 px and the dock space's height does
    // not halve. One pixel of slack covers edges rounded separately at the two sizes: 256 becomes
    // about 128.
    EXPECT_NEAR(small.at(Panel::Hierarchy).size.x, big.at(Panel::Hierarchy).size.x * 0.5f, 1.0f);
    EXPECT_NEAR(small.at(Panel::Console).size.x, big.at(Panel::Console).size.x * 0.5f, 1.0f);
    ExpectTilesSpace(layout, Space(half));

    // Too small for the ratios: every leaf keeps its minimum while there is room for it.
    const glm::vec2 narrow(420.0f, 400.0f);
    // Hierarchy, Scene 3D, Console and Inspector stand side by side and need 4 x 60 = 240 px of
    // the 420, so the minimum can be met here.
    for (const auto& [panel, rect] : Rects(layout, narrow)) {
        EXPECT_GE(rect.size.x, kMinDockSize) << PanelTitle(panel);
        EXPECT_GE(rect.size.y, kMinDockSize) << PanelTitle(panel);
    }
    ExpectTilesSpace(layout, Space(narrow));
    // Smaller than the minimums: shared out, never negative.
    for (const auto& [panel, rect] : Rects(layout, glm::vec2(100.0f, 90.0f))) {
        // Four columns would need 240 px of the 100, and below the bars at most 90 - 65 = 25 px of
        // height remain, so the minimum of 60 cannot hold and the check falls back to zero.
        EXPECT_GE(rect.size.x, 0.0f) << PanelTitle(panel);
        EXPECT_GE(rect.size.y, 0.0f) << PanelTitle(panel);
    }
}

TEST(DockTree, DropTargetsFollowTheZonesUnderTheMouse)
{
    const DockRect space = Space();
    // Drop targets are found from placed rectangles, so one layout pass serves all the mouse
    // positions below.
    const auto leaves = LayOutDock(Default(), space);
    const DockRect scene = Tile(Panel::Scene); // 256..1248 x 65..648
    const struct {
        const char* name;
        // The corner case is 10 px from the right edge and 60 px from the bottom one, so Right
        // wins. The points 5 px inside the dock space's border also lie over a leaf, yet the
        // border takes precedence over that leaf's zones.
        glm::vec2 mouse;
        // Two kinds of "nothing" differ here: an empty target means no drop at all, as at y = 40
        // above the space, while a target with an empty leaf means the whole dock space.
        std::optional<DockTarget> target;
    } cases[] = {
        {"scene centre", {750, 350}, DockTarget{Panel::Scene, DockZone::Centre}},
        {"scene right band", {scene.Max().x - 30, 350}, DockTarget{Panel::Scene, DockZone::Right}},
        {"scene left band", {scene.position.x + 30, 350}, DockTarget{Panel::Scene, DockZone::Left}},
        {"scene top band", {750, scene.position.y + 40}, DockTarget{Panel::Scene, DockZone::Top}},
        {"scene bottom band", {750, scene.Max().y - 40}, DockTarget{Panel::Scene, DockZone::Bottom}},
        {"corner: the nearer edge", {scene.Max().x - 10, scene.Max().y - 60}, DockTarget{Panel::Scene, DockZone::Right}},
        {"space's left edge", {5, 300}, DockTarget{std::nullopt, DockZone::Left}},
        {"space's bottom edge", {700, 895}, DockTarget{std::nullopt, DockZone::Bottom}},
        {"inspector centre", {1420, 300}, DockTarget{Panel::Inspector, DockZone::Centre}},
        {"above the space", {700, 40}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DropTargetAt(leaves, space, c.mouse), c.target) << c.name;
}

// ---- Torn-off panels ----

TEST(DockTree, TornOffPanelLeavesTheTreeAndDocksBackBesideItsOrigin)
{
    DockLayout layout = Default();
    DockPanel(layout, Panel::Console, {Panel::Settings, DockZone::Centre});
    // Has to be asked while Console is still in the tree; once it is torn off, it shares a leaf
    // with no one.
    const auto origin = LeafMate(layout, Panel::Console);
    ASSERT_EQ(origin, Panel::Settings);
    // Lies to the right of the 1600 px display. A torn-off rectangle is stored as given and is not
    // clamped to the main window.
    const DockRect window{{1700, 200}, {350, 500}};
    TearOffPanel(layout, Panel::Console, window, origin);
    EXPECT_FALSE(IsPanelDocked(layout, Panel::Console));
    ASSERT_TRUE(FindTornOff(layout, Panel::Console));
    EXPECT_EQ(FindTornOff(layout, Panel::Console)->rect, window);
    ExpectEveryPanelOnce(layout);
    ExpectTilesSpace(layout, Space());

    // The default layout is passed as a fallback for when the origin is gone. Here the origin
    // still stands, so Console returns to Settings and not to its own default tile.
    DockBack(layout, Panel::Console, Default());
    EXPECT_FALSE(FindTornOff(layout, Panel::Console));
    const auto rects = Rects(layout);
    EXPECT_EQ(rects.at(Panel::Console), Tile(Panel::Settings)) << "a tab beside its origin again";
    EXPECT_EQ(FindPlacedLeaf(LayOutDock(layout, Space()), Panel::Settings)->active, Panel::Console);
}

TEST(DockTree, TornOffPanelWhoseLeafIsGoneDocksBackAtItsDefaultPlace)
{
    // Alone in its leaf: the leaf goes with it.
    DockLayout layout = Default();
    TearOffPanel(layout, Panel::Inspector, {{1700, 100}, {300, 600}}, LeafMate(layout, Panel::Inspector));
    EXPECT_EQ(Rects(layout).at(Panel::Settings).size.y, Space().size.y) << "settings took the room";
    DockBack(layout, Panel::Inspector, Default());
    // Comparing all rectangles shows that the default split ratio came back with the panel, not
    // just its position in the column.
    EXPECT_EQ(Rects(layout), Rects(Default()));

    // Its origin was torn off too: the default place.
    DockLayout both = Default();
    DockPanel(both, Panel::Console, {Panel::Settings, DockZone::Centre});
    TearOffPanel(both, Panel::Console, {{1700, 100}, {300, 600}}, LeafMate(both, Panel::Console));
    // Console remembers Settings as its origin, and this call removes that leaf from the tree, so
    // docking Console back must not look for it there.
    TearOffPanel(both, Panel::Settings, {{1700, 700}, {300, 300}}, LeafMate(both, Panel::Settings));
    DockBack(both, Panel::Console, Default());
    // Only the row is compared; the tiling check below covers how the widths there are shared out.
    EXPECT_EQ(Rects(both).at(Panel::Console).position.y, Tile(Panel::Console).position.y) << "the bottom row";
    ExpectEveryPanelOnce(both);
    ExpectTilesSpace(both, Space());

    // Docking it anywhere ends its window too; docking back a panel that is not torn off does nothing.
    DockPanel(both, Panel::Settings, {Panel::Inspector, DockZone::Bottom});
    // Console left the list through DockBack and Settings through DockPanel, so both ways must
    // delete the torn-off entry.
    EXPECT_TRUE(both.tornOff.empty());
    const DockLayout before = both;
    DockBack(both, Panel::Settings, Default());
    EXPECT_EQ(both, before);
}

// ---- Saved text ----

// One 1920x1080 screen, as under the test X server.
const std::vector<DockRect> kScreens{{{0, 0}, {1920, 1080}}};

// A named change to the default layout, applied before it is saved and read back.
struct RoundTrip {
    const char* name;
    std::function<void(DockLayout&)> change;
};

class DockLayoutRoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(DockLayoutRoundTrip, ReadsBackTheSameLayoutWithoutAProblem)
{
    DockLayout layout = Default();
    GetParam().change(layout);
    const std::string text = SerialiseDockLayout(layout);
    // The fallback is the default for an 800x600 display, not the 1600x900 one that was saved, so
    // the ratios compared below have to come from the text.
    const ParsedDockLayout parsed = ParseDockLayout(text, Default(glm::vec2(800, 600)), kScreens);
    // The message dereferences an optional that is empty when the check passes. That works because
    // gtest evaluates the streamed part only on failure.
    EXPECT_FALSE(parsed.problem) << *parsed.problem << "\n" << text;
    // Writing the parsed layout again must give the same text, so repeated saving and loading
    // cannot drift.
    EXPECT_EQ(SerialiseDockLayout(parsed.layout), text);
    EXPECT_EQ(Rects(parsed.layout), Rects(layout)) << "the ratios survive the text";
    EXPECT_EQ(parsed.layout.floating, layout.floating);
    EXPECT_EQ(parsed.layout.tornOff, layout.tornOff);
}

INSTANTIATE_TEST_SUITE_P(
    DockTree, DockLayoutRoundTrip,
    testing::Values(RoundTrip{"Default", [](DockLayout&) {}},
                    RoundTrip{"SplitAndTabbed",
                              [](DockLayout& l) {
                                  DockPanel(l, Panel::Console, {Panel::Scene, DockZone::Right});
                                  DockPanel(l, Panel::Settings, {Panel::Inspector, DockZone::Centre});
                                  // Settings became active when it was docked as a tab. Choosing
                                  // Inspector makes the saved active index 0 and not the last one.
                                  ActivateTab(l, Panel::Inspector);
                              }},
                    RoundTrip{"AllPanelsAsTabsOfOneLeaf",
                              [](DockLayout& l) {
                                  // The result is ignored on purpose in this setup: one of the
                                  // turns docks Scene 3D onto its own leaf.
                                  for (Panel p : kPanels)
                                      DockPanel(l, p, {Panel::Scene, DockZone::Centre});
                                  // The animation editor starts hidden, so this makes sure that it
                                  // is a shown tab in the text.
                                  SetPanelHidden(l, Panel::AnimationEditor, false);
                              }},
                    RoundTrip{"FloatingAndHidden",
                              [](DockLayout& l) {
                                  FloatPanel(l, Panel::Console, {{120, 140}, {420, 300}});
                                  // The hidden panel stays in the tree and is listed as hidden
                                  // besides, so both parts have to survive the text.
                                  SetPanelHidden(l, Panel::Hierarchy, true);
                              }},
                    RoundTrip{"TornOffWithAndWithoutOrigin",
                              [](DockLayout& l) {
                                  DockPanel(l, Panel::Console, {Panel::Settings, DockZone::Centre});
                                  TearOffPanel(l, Panel::Console, {{1650, 40}, {300, 420}}, Panel::Settings);
                                  // The window starts left of the screen but reaches x = -200 +
                                  // 900 = 700, so it is still visible and must be read back
                                  // unmoved. It also has no origin to save.
                                  TearOffPanel(l, Panel::Scene, {{-200, 500}, {900, 560}}, std::nullopt);
                              }},
                    RoundTrip{"MovedSplitter",
                              [](DockLayout& l) { MoveLeafEdge(l, Space(), Panel::Hierarchy, DockEdge::Right, 377); }}),
    [](const testing::TestParamInfo<RoundTrip>& info) { return std::string(info.param.name); });

// A damaged layout text, given to the parser whole.
struct BrokenText {
    const char* name;
    std::string text;
};

class DockLayoutBrokenText : public testing::TestWithParam<BrokenText> {};

TEST_P(DockLayoutBrokenText, GivesAUsableLayoutAndNamesTheProblem)
{
    // The default layout passed in is what the parser can fall back on. Whatever the damage, the
    // result must hold each panel once and fill the space, besides reporting a problem.
    const ParsedDockLayout parsed = ParseDockLayout(GetParam().text, Default(), kScreens);
    EXPECT_TRUE(parsed.problem);
    ExpectEveryPanelOnce(parsed.layout);
    ExpectTilesSpace(parsed.layout, Space());
}

// Globals in one file are initialised from top to bottom, so this must stay below kDisplay. The
// broken cases are cut from this text, which keeps the rest of each one valid.
const std::string kDefaultText = SerialiseDockLayout(DefaultDockLayout(kDisplay, kMenuBar, kToolbar));

// Changes the first match in a copy. If the searched text is absent, find gives npos and
// std::string::replace throws, so a case that no longer fits the default text cannot pass
// unnoticed.
std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    text.replace(text.find(from), from.size(), to);
    return text;
}

// The ratios searched for follow from the default tiles: 1248 / 1600 prints as 0.780000 and 397 /
// 992 as 0.400202. A change to those tiles needs the same change here. MissingChild cuts from the
// last node line to the end of the text.
INSTANTIATE_TEST_SUITE_P(
    DockTree, DockLayoutBrokenText,
    testing::Values(
        BrokenText{"Garbage", "hello\nworld"}, BrokenText{"NoTree", "Hidden=Console\n"},
        BrokenText{"UnknownAxis", Replace(kDefaultText, "Split X", "Split Q")},
        BrokenText{"RatioNotANumber", Replace(kDefaultText, "0.780000", "nan")},
        BrokenText{"RatioOutOfRange", Replace(kDefaultText, "0.780000", "1.5")},
        BrokenText{"MissingChild", kDefaultText.substr(0, kDefaultText.rfind("Node="))},
        BrokenText{"ExtraNode", kDefaultText + "Node=Leaf 0 Console\n"},
        BrokenText{"UnknownPanel", Replace(kDefaultText, "Leaf 0 Console", "Leaf 0 Profiler")},
        BrokenText{"PanelTwice", Replace(kDefaultText, "Leaf 0 Console", "Leaf 0 Settings")},
        BrokenText{"OlderVersionWithoutTheAnimationEditor",
                   Replace(kDefaultText, "Node=Split X 0.400202\nNode=Leaf 0 Scene 3D\nNode=Leaf 0 Editeur de modele 3D anime\n",
                           "Node=Leaf 0 Scene 3D\n")},
        BrokenText{"EveryLeafUnknown", "Node=Split X 0.5\nNode=Leaf 0 A\nNode=Leaf 0 B\n"},
        BrokenText{"BadFloatingRect", kDefaultText + "Floating=1 2 inf 4 Console\n"},
        BrokenText{"FloatingTooSmall", kDefaultText + "Floating=1 2 3 4 Console\n"},
        BrokenText{"UnknownHidden", kDefaultText + "Hidden=Profiler\n"},
        BrokenText{"TornOffRightOfEveryScreen",
                   Replace(kDefaultText, "Node=Leaf 0 Console\n", "") + "TornOff=1900 100 400 300 Console\n"},
        BrokenText{"TornOffAboveEveryScreen",
                   Replace(kDefaultText, "Node=Leaf 0 Inspector\n", "") + "TornOff=100 -2000 400 300 Inspector\n"},
        BrokenText{"TornOffTooSmall", Replace(kDefaultText, "Node=Leaf 0 Console\n", "") +
                                          "TornOff=100 100 400 3 Console|Asset Browser\n"},
        BrokenText{"TornOffUnknownOrigin", Replace(kDefaultText, "Node=Leaf 0 Console\n", "") +
                                               "TornOff=100 100 400 300 Console|Profiler\n"},
        BrokenText{"TornOffTwice", kDefaultText + "TornOff=100 100 400 300 Console\n"},
        BrokenText{"ActiveTabNotANumber", Replace(kDefaultText, "Leaf 0 Console", "Leaf x Console")},
        BrokenText{"NestedTooDeep", [] {
                       std::string deep;
                       // A split line is followed by its first child, so each line nests one level
                       // deeper than the one before, and 200 of them ask for 200 levels with no
                       // leaf at the end.
                       for (int i = 0; i < 200; ++i)
                           deep += "Node=Split X 0.5\n";
                       return deep;
                   }()}),
    [](const testing::TestParamInfo<BrokenText>& info) { return std::string(info.param.name); });

TEST(DockTree, MissingPanelGoesBesideItsDefaultNeighbour)
{
    // The animation editor of an older layout comes back right of "Scene 3D".
    std::string text = Replace(kDefaultText, "Node=Split X 0.400202\nNode=Leaf 0 Scene 3D\nNode=Leaf 0 Editeur de modele 3D anime\n",
                               "Node=Leaf 0 Scene 3D\n");
    // With the hidden entry gone too, the text does not mention the animation editor at all. It
    // then comes back shown, so the lookup below finds it.
    text = Replace(text, "Hidden=Editeur de modele 3D anime\n", "");
    const ParsedDockLayout parsed = ParseDockLayout(text, Default());
    const auto rects = Rects(parsed.layout);
    EXPECT_EQ(rects.at(Panel::AnimationEditor), Tile(Panel::AnimationEditor));
    // A floating panel of the saved text stays floating when the tree is unreadable.
    const ParsedDockLayout lost = ParseDockLayout("Node=Split\nFloating=10 20 300 200 Console\n", Default());
    ASSERT_TRUE(FindFloating(lost.layout, Panel::Console));
    EXPECT_EQ(FindFloating(lost.layout, Panel::Console)->rect, (DockRect{{10, 20}, {300, 200}}));
    // The tree falls back to the default one, but Console must be taken out of it because it
    // floats. Its neighbour in the bottom row gets the room.
    EXPECT_EQ(Rects(lost.layout).at(Panel::AssetBrowser).size.x,
              Tile(Panel::AssetBrowser).size.x + Tile(Panel::Console).size.x);
}

TEST(DockTree, HandEditedTornOffWindowPastWhatAWindowCanTakeIsUnreadableAndItsPanelGoesHome)
{
    DockLayout saved = Default();
    // These numbers appear in the saved text as "100 100 400 300", which the loop replaces; both
    // must change together.
    TearOffPanel(saved, Panel::Inspector, {{100, 100}, {400, 300}}, Panel::Settings);
    const std::string text = SerialiseDockLayout(saved);
    // All of these are finite numbers, 3e30 included, so a check for nan and infinity would let
    // them through. They have to be refused for their size or position.
    for (const char* numbers : {"-1e30 -1e30 3e30 3e30", "0 0 100000 100000", "0 -40000 400 300"}) {
        SCOPED_TRACE(numbers);
        const ParsedDockLayout parsed = ParseDockLayout(Replace(text, "100 100 400 300", numbers), Default(), kScreens);
        // Ends the test before the next line would dereference an empty optional.
        ASSERT_TRUE(parsed.problem);
        EXPECT_EQ(*parsed.problem, "unreadable torn-off panel");
        EXPECT_TRUE(parsed.layout.tornOff.empty());
        // The saved tree has no leaf for Inspector, since it was torn off. Equal rectangles show
        // that it was put back with its default neighbour and ratio.
        EXPECT_EQ(Rects(parsed.layout), Rects(Default()));
    }
}

TEST(DockTree, WriterSavesOnlyRectanglesTheReaderTakesAndWindowsLargerThanTheScreenAreCutToIt)
{
    const struct {
        const char* name;
        // Used both for a torn-off window and for a floating panel, so the writer is checked on
        // the two kinds of line.
        DockRect rect;
        // In the second case 100.4 and 99.6 both round to 100, and 59.4 is raised to the minimum
        // of 60. In the third the width 5000 is cut to the screen's 1920 and x moves from -300 to
        // 0, while y and height already fit.
        DockRect read; // the torn-off window as read back
    } cases[] = {
        {"one pixel", {{100, 100}, {1, 1}}, {{100, 100}, {kMinDockSize, kMinDockSize}}},
        {"just under the minimum", {{100.4f, 99.6f}, {59.4f, 300}}, {{100, 100}, {kMinDockSize, 300}}},
        {"larger than the screen", {{-300, 50}, {5000, 700}}, {{0, 50}, {1920, 700}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DockLayout layout = Default();
        TearOffPanel(layout, Panel::Console, c.rect, std::nullopt);
        FloatPanel(layout, Panel::Settings, c.rect);
        const std::string text = SerialiseDockLayout(layout);
        const ParsedDockLayout parsed = ParseDockLayout(text, Default(), kScreens);
        // The reader reports a rectangle under the minimum as a problem, so the writer has to
        // enlarge it before saving.
        EXPECT_FALSE(parsed.problem) << *parsed.problem << "\n" << text;
        ASSERT_TRUE(FindTornOff(parsed.layout, Panel::Console)) << text;
        EXPECT_EQ(FindTornOff(parsed.layout, Panel::Console)->rect, c.read);
        // Only its presence is checked: the floating panel must not be dropped for its size.
        EXPECT_TRUE(FindFloating(parsed.layout, Panel::Settings)) << text;
    }
}

TEST(DockTree, TornOffWindowOffEveryScreenDocksBackAtItsDefaultPlace)
{
    // A second screen to the right holds the window; without it the window docks back.
    DockLayout saved = Default();
    TearOffPanel(saved, Panel::Inspector, {{2000, 100}, {400, 300}}, std::nullopt);
    const std::string text = SerialiseDockLayout(saved);
    std::vector<DockRect> twoScreens = kScreens;
    // This screen spans x from 1920 to 3200, so the window at 2000 to 2400 lies wholly on it.
    twoScreens.push_back({{1920, 0}, {1280, 1024}});
    const ParsedDockLayout kept = ParseDockLayout(text, Default(), twoScreens);
    EXPECT_FALSE(kept.problem) << *kept.problem;
    EXPECT_TRUE(FindTornOff(kept.layout, Panel::Inspector));

    // The same text with the first screen alone, which ends at 1920, left of the window's edge at
    // 2000.
    const ParsedDockLayout back = ParseDockLayout(text, Default(), kScreens);
    ASSERT_TRUE(back.problem);
    // The full message is compared, so its wording and the quoted panel title are part of what the
    // parser must keep.
    EXPECT_EQ(*back.problem, "torn-off window \"Inspector\" is off every screen");
    EXPECT_EQ(Rects(back.layout), Rects(Default()));
}

TEST(DockTree, WindowsLineEndsReadLikeUnixOnes)
{
    std::string text;
    // Each newline gets a carriage return in front. Panel titles end their lines, so a reader that
    // kept the extra character would fail to recognise them.
    for (char c : kDefaultText)
        text += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const ParsedDockLayout parsed = ParseDockLayout(text, Default(glm::vec2(800, 600)));
    EXPECT_FALSE(parsed.problem);
    // The text written back has plain newlines again and matches the original, so no carriage
    // return was kept in the layout.
    EXPECT_EQ(SerialiseDockLayout(parsed.layout), kDefaultText);
}

} // namespace
