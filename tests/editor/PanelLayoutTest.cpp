// The default tiling: the panels share the display without overlapping and leave no gap.
#include <vector>

#include "EditorUiFixture.h"
#include "editor/PanelTable.h"

namespace {

using namespace Lmf;

// Checks that the editor's panels cover the display exactly. One test collects the rectangles of
// windows drawn in a real frame, the other computes them from the layout functions for several
// display sizes, and both hand them to ExpectTiles. That check combines bounds, pairwise overlap
// and total area, which together rule out gaps.
struct NamedRect {
    const char* name;
    ImRect rect;
};

// Both sides are tested before multiplying, since two negative ones would give a positive area.
// Rectangles that only share an edge, such as 0 to 100 and 100 to 200, have width 0 and do not
// overlap.
float OverlapArea(const ImRect& a, const ImRect& b)
{
    const float width = ImMin(a.Max.x, b.Max.x) - ImMax(a.Min.x, b.Min.x);
    const float height = ImMin(a.Max.y, b.Max.y) - ImMax(a.Min.y, b.Min.y);
    return width > 0.0f && height > 0.0f ? width * height : 0.0f;
}

// Every rectangle within the display, none overlapping another, together covering it.
void ExpectTiles(const std::vector<NamedRect>& rects, const ImVec2& display)
{
    float covered = 0.0f;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const ImRect& r = rects[i].rect;
        SCOPED_TRACE(rects[i].name);
        EXPECT_GE(r.Min.x, 0.0f);
        EXPECT_GE(r.Min.y, 0.0f);
        EXPECT_LE(r.Max.x, display.x);
        EXPECT_LE(r.Max.y, display.y);
        EXPECT_GT(r.GetArea(), 0.0f);
        covered += r.GetArea();
        // Starting after i visits each pair once and never compares a rectangle with itself.
        for (std::size_t j = i + 1; j < rects.size(); ++j)
            EXPECT_EQ(OverlapArea(r, rects[j].rect), 0.0f) << "overlaps " << rects[j].name;
    }
    // With no overlap and nothing outside, the areas add up to the display's only if no gap is
    // left.
    EXPECT_FLOAT_EQ(covered, display.x * display.y);
}

using PanelLayoutTest = LmfTest::EditorUiFixture;

TEST_F(PanelLayoutTest, DefaultPanelsTileTheDisplayBelowTheMenuBar)
{
    Frame();
    std::vector<NamedRect> rects;
    for (const char* name :
         {"##MainMenuBar", "##toolbar", "Hierarchy", "Scene 3D", "Inspector", "Settings", "Asset Browser", "Console"}) {
        ImGuiWindow* window = Window(name);
        ASSERT_NE(window, nullptr) << name;
        rects.push_back({name, window->Rect()});
    }
    ExpectTiles(rects, ImGui::GetIO().DisplaySize);
}

TEST(PanelLayout, DefaultRectsTileOddDisplaySizes)
{
    // Sizes such as 1023 by 577 do not divide evenly, so a rounding gap between panels would show.
    const ImVec2 displays[] = {{1600.0f, 900.0f}, {1366.0f, 768.0f}, {1023.0f, 577.0f}, {3840.0f, 2160.0f}};
    // No frame runs here, so the bar heights are given as plain numbers.
    const float menuBar = 19.0f;
    const float toolbar = 46.0f;
    for (const ImVec2& display : displays) {
        SCOPED_TRACE(testing::Message() << display.x << "x" << display.y);
        const auto rect = [](const PanelRect& r) {
            return ImRect(r.position.x, r.position.y, r.position.x + r.size.x, r.position.y + r.size.y);
        };
        std::vector<NamedRect> rects{{"menu bar", ImRect(0.0f, 0.0f, display.x, menuBar)},
                                     {"toolbar", rect(ToolbarRect({display.x, display.y}, menuBar, toolbar))}};
        // Every panel shown at start; one that opens over another takes part of that one's tile.
        for (const PanelRow& row : PanelRows())
            if (!row.place.opensOver)
                rects.push_back({row.title, rect(DefaultPanelRect(row.panel, {display.x, display.y}, menuBar, toolbar))});
        ExpectTiles(rects, display);
    }
}

} // namespace
