// The dock space in real UI frames: dragging a panel by its title or tab onto drop zones,
// tabs, splitters, the "Window" menu, a resized main window, and broken saved layouts.
#include <algorithm>
#include <cfloat>
#include <string>
#include <utility>

#include "EditorUiFixture.h"
#include "base/ConsoleLog.h"
#include "support/TestSupport.h"

namespace {

using namespace Lmf;

// A point as gtest compares and prints it.
std::pair<float, float> P(ImVec2 v) { return {v.x, v.y}; }

// The tests feed mouse input and frames to the whole editor and read back where ImGui placed the
// windows, so the expected numbers are pixels of a 1600x900 main window. Input takes effect while
// a frame runs, which is why a Frame() follows each Release() before the checks.
class DockSpaceUiTest : public LmfTest::EditorUiFixture {
protected:
    void SetUp() override
    {
        EditorUiFixture::SetUp();
        // As the GLFW back end does: windows resize from their edges, which moves splitters.
        // (NewFrame turned the edges off in the fixture's first frame, without the flag.)
        ImGui::GetIO().BackendFlags |= ImGuiBackendFlags_HasMouseCursors;
        // Set again by hand because the flag alone does not bring back the value that the first
        // frame cleared; without it no panel edge could be grabbed.
        ImGui::GetIO().ConfigWindowsResizeFromEdges = true;
    }

    // Valid only for a window that ImGui has already created, since the pointer is used unchecked;
    // Shown() is the one to ask about a panel that may be missing.
    ImRect Rect(const char* name) const { return Window(name)->Rect(); }
    bool Shown(const char* name) const
    {
        // ImGui keeps a window it has once created even when it is no longer submitted, so a
        // hidden panel or a covered tab is still found here. Active and Hidden tell whether it is
        // really on screen.
        const ImGuiWindow* window = Window(name);
        return window && window->Active && !window->Hidden;
    }
    ImVec2 TitleOf(const char* name) const
    {
        const ImRect title = Window(name)->TitleBarRect();
        return ImVec2(title.GetCenter().x, title.GetCenter().y);
    }

    // Presses at from and moves to `to` in steps, keeping the button down.
    void DragAndHold(ImVec2 from, ImVec2 to)
    {
        // Hovering comes before the press, so that the press goes to the title or tab under the
        // mouse.
        MoveMouse(from);
        Press();
        // The last step, 12 / 12, lands on the target itself. The button stays down so that a test
        // can look at the drop zones before it calls Release().
        for (int i = 1; i <= 12; ++i)
            MoveMouse(ImVec2(from.x + (to.x - from.x) * i / 12, from.y + (to.y - from.y) * i / 12));
    }

    // Opens "Window" in the main menu bar and clicks one of its items.
    void ChooseFromWindowMenu(const char* item)
    {
        const ImGuiID menu = ItemId("##MainMenuBar", {"##menubar", "Window"});
        // The menu's place depends on the widths of the titles before it, so the mouse walks along
        // the bar in 4 px steps until ImGui reports the wanted item as hovered.
        for (float x = 2.0f; x < 300.0f && GImGui->HoveredId != menu; x += 4.0f)
            MoveMouse(ImVec2(x, ImGui::GetFrameHeight() * 0.5f));
        ASSERT_EQ(GImGui->HoveredId, menu) << "no \"Window\" menu";
        Click(GImGui->IO.MousePos);
        // ImGui names menu windows by depth, so any first-level menu is "##Menu_00"; the hover
        // check above is what makes sure that it is the "Window" menu.
        ASSERT_TRUE(Window("##Menu_00")) << "the menu did not open";
        const auto at = FindItem("##Menu_00", ItemId("##Menu_00", {item}));
        ASSERT_TRUE(at) << item;
        Click(*at);
    }
};

// The default tiles at 1600x900: menu bar 19 px, toolbar 46 px.
const ImRect kScene(256, 65, 1248, 648);
const ImRect kInspector(1248, 65, 1600, 524);

TEST_F(DockSpaceUiTest, ConsoleDraggedByItsTitleIntoTheSceneRightBandDocksThereWithTheZonesShownOnTheWay)
{
    DragAndHold(TitleOf("Console"), ImVec2(kScene.Max.x - 40.0f, 350.0f));
    EXPECT_GT(ImGui::GetForegroundDrawList()->VtxBuffer.Size, 0) << "no drop zones while dragging";
    // Checked before the release: the console leaves the tree when the drag starts, not when it is
    // dropped, so the browser already spans 749 + 499 = 1248 px.
    EXPECT_EQ(Rect("Asset Browser").GetWidth(), 1248.0f) << "the asset browser took the console's room";
    Release();
    Frame();
    EXPECT_EQ(ImGui::GetForegroundDrawList()->VtxBuffer.Size, 0) << "zones left after the drop";
    EXPECT_EQ(P(Rect("Scene 3D").Min), P(kScene.Min));
    // The scene was 992 px wide and the right band gives half of it away: 256 + 992 / 2 = 752.
    EXPECT_EQ(P(Rect("Scene 3D").Max), P(ImVec2(752, 648)));
    EXPECT_EQ(P(Rect("Console").Min), P(ImVec2(752, 65)));
    EXPECT_EQ(P(Rect("Console").Max), P(kScene.Max));
    Frame();
    // The panel is now 752 - 256 = 496 px wide, and the image must fit inside it.
    EXPECT_LT(viewportSize.x, 500.0f) << "the scene image follows its narrower panel";
}

TEST_F(DockSpaceUiTest, ConsoleDroppedOnTheInspectorCentreBecomesATabAndTabsSwitchAndDragOut)
{
    DragAndHold(TitleOf("Console"), kInspector.GetCenter());
    Release();
    Frame();
    EXPECT_TRUE(Shown("Console"));
    EXPECT_FALSE(Shown("Inspector")) << "only the active tab shows";
    EXPECT_EQ(P(Rect("Console").Min), P(kInspector.Min));
    EXPECT_EQ(P(Rect("Console").Max), P(kInspector.Max));
    ASSERT_TRUE(Shown("##dock tabs Inspector"));
    // The new tab is added behind the one that was there, so the text reads in docking order.
    EXPECT_EQ(DrawnText("##dock tabs Inspector"), "\nInspectorConsole");

    Click(ImVec2(kInspector.Min.x + 20.0f, kInspector.Min.y + 9.0f)); // the "Inspector" tab
    Frame();
    EXPECT_TRUE(Shown("Inspector"));
    EXPECT_FALSE(Shown("Console"));

    // The "Console" tab dragged to the dock space's left edge docks along the whole left side.
    const float consoleTab = kInspector.Min.x + ImGui::CalcTextSize("Inspector").x + 30.0f;
    // Five pixels from the left is over the hierarchy, but the dock space's own edge wins there.
    // The panel then gets a quarter of the whole space: 1600 * 0.25 = 400 px, at full height.
    DragAndHold(ImVec2(consoleTab, kInspector.Min.y + 9.0f), ImVec2(5.0f, 400.0f));
    Release();
    Frame();
    EXPECT_EQ(P(Rect("Console").Min), P(ImVec2(0, 65)));
    EXPECT_EQ(P(Rect("Console").Max), P(ImVec2(400, 900)));
    EXPECT_EQ(Rect("Hierarchy").Min.x, 400.0f);
    EXPECT_TRUE(Shown("Inspector"));
    EXPECT_FALSE(Shown("##dock tabs Inspector")) << "one panel left: its own title again";
}

TEST_F(DockSpaceUiTest, DroppedOutsideEveryZoneThePanelFloatsWhereItWasLeft)
{
    DragAndHold(TitleOf("Console"), ImVec2(700.0f, 40.0f)); // over the toolbar
    Release();
    Frame();
    EXPECT_TRUE(Shown("Console"));
    EXPECT_TRUE(FindFloating(state.dock.layout, Panel::Console));
    EXPECT_LT(Rect("Console").Min.y, 65.0f);
    EXPECT_EQ(Rect("Asset Browser").GetWidth(), 1248.0f);
    // Focusing a docked panel leaves the floating one in front.
    Click(kScene.GetCenter());
    MoveMouse(Window("Console")->Rect().GetCenter());
    // The mouse may be over a child window of the console, such as its list of lines, so the root
    // window is compared.
    EXPECT_EQ(GImGui->HoveredWindow->RootWindow, Window("Console"));
}

// Without a window manager the main window loses the focus to a torn-off one and then knows
// the mouse only while it is over it: a drop outside comes with no mouse position at all.
TEST_F(DockSpaceUiTest, DropWithTheMouseGoneUsesItsLastPlaceAndFloatingTitlesStayBelowTheMenuBar)
{
    const ImVec2 lastSeen(1590.0f, 400.0f);
    const ImVec2 gone(-FLT_MAX, -FLT_MAX);
    const struct {
        const char* name;
        bool platformWindows;
        ImVec2 to;      // where the drag goes before the release
        bool tornOff;   // else floating
    } cases[] = {
        {"left the main window: torn off there", true, gone, true},
        {"left it without platform windows: floats there", false, gone, false},
        {"over the menu bar: floats below it", false, ImVec2(700.0f, 2.0f), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        state.dock.layout = DefaultDockLayout({1600.0f, 900.0f}, ImGui::GetFrameHeight(), 46.0f);
        state.dock.platformWindows = c.platformWindows;
        EngineConsole().Clear();
        Frame(); // the windows where the layout has them
        DragAndHold(TitleOf("Console"), lastSeen);
        MoveMouse(c.to);
        Release();
        Frame();
        if (c.tornOff) {
            // Torn off: the fixture has no main GL window, so its window cannot open and says so.
            const ConsoleBuffer& console = EngineConsole();
            ASSERT_GT(console.Size(), 0u);
            EXPECT_EQ(console[console.Size() - 1].text,
                      "Cannot open a window for \"Console\": it goes back into the main window");
            EXPECT_TRUE(IsPanelDocked(state.dock.layout, Panel::Console));
            continue;
        }
        ASSERT_TRUE(FindFloating(state.dock.layout, Panel::Console));
        const DockRect rect = FindFloating(state.dock.layout, Panel::Console)->rect;
        EXPECT_GE(rect.position.y, ImGui::GetFrameHeight()) << "the title bar under the menu bar";
        EXPECT_GE(Rect("Console").Min.y, ImGui::GetFrameHeight());
        if (c.to.x == gone.x) { // where the mouse was last seen
            EXPECT_TRUE(rect.Contains({lastSeen.x, lastSeen.y})) << rect.position.x << ", " << rect.position.y;
        }
    }
}

TEST_F(DockSpaceUiTest, DraggingTheEdgeBetweenTwoPanelsMovesTheSplitterWithinTheMinimum)
{
    const struct {
        float to;
        float hierarchyWidth;
    } cases[] = {{400.0f, 400.0f}, {20.0f, kMinDockSize}};
    // The cases run on one layout, one after the other: the second drag must start at 400, where
    // the first one left the splitter.
    float from = 256.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        Drag(ImVec2(from, 300.0f), ImVec2(c.to, 300.0f));
        Frame();
        EXPECT_EQ(Rect("Hierarchy").GetWidth(), c.hierarchyWidth);
        EXPECT_EQ(Rect("Scene 3D").Min.x, c.hierarchyWidth);
        EXPECT_EQ(Rect("Scene 3D").Max.x, kScene.Max.x);
        EXPECT_EQ(Rect("Asset Browser").GetWidth(), 749.0f) << "the bottom row has its own splitter";
        from = c.hierarchyWidth;
    }
}

TEST_F(DockSpaceUiTest, WindowMenuHidesAndShowsPanelsAndResetLayoutRestoresTheDefault)
{
    ChooseFromWindowMenu("Console");
    Frame();
    EXPECT_FALSE(Shown("Console"));
    EXPECT_EQ(Rect("Asset Browser").GetWidth(), 1248.0f);
    ChooseFromWindowMenu("Console");
    Frame();
    EXPECT_TRUE(Shown("Console"));
    EXPECT_EQ(P(Rect("Console").Min), P(ImVec2(749, 648))) << "back where it was";

    DragAndHold(TitleOf("Console"), kInspector.GetCenter());
    Release();
    ChooseFromWindowMenu("Settings");
    ChooseFromWindowMenu("Reset Layout");
    Frame();
    for (const char* name : {"Hierarchy", "Scene 3D", "Inspector", "Settings", "Asset Browser", "Console"})
        EXPECT_TRUE(Shown(name)) << name;
    EXPECT_EQ(P(Rect("Console").Min), P(ImVec2(749, 648)));
    EXPECT_EQ(P(Rect("Inspector").Max), P(kInspector.Max));

    ChooseFromWindowMenu("Editeur de modele 3D anime");
    Frame();
    EXPECT_TRUE(state.showAnimationEditor);
    EXPECT_EQ(P(Rect("Editeur de modele 3D anime").Min), P(ImVec2(653, 65))) << "right of the scene, both visible";
    EXPECT_EQ(Rect("Scene 3D").Max.x, 653.0f);
}

TEST_F(DockSpaceUiTest, MainWindowResizeResizesThePanelsByTheirRatios)
{
    ImGui::GetIO().DisplaySize = ImVec2(1200.0f, 700.0f);
    Frame();
    Frame();
    // The right column keeps its 22 % share: 1200 * 0.22 = 264 px. The hierarchy keeps 256 / 1248
    // of the other 936 px, which is 192.
    EXPECT_EQ(Rect("Inspector").Min.x, 1200.0f - 264.0f);
    EXPECT_EQ(Rect("Inspector").Max.x, 1200.0f);
    EXPECT_EQ(P(Rect("Console").Max), P(ImVec2(936, 700)));
    EXPECT_NEAR(Rect("Hierarchy").GetWidth(), 192.0f, 1.0f);
    EXPECT_LT(viewportSize.x, 760.0f) << "the scene image follows";
}

TEST_F(DockSpaceUiTest, AllPanelsAsTabsOfOneLeafShowOneAtATime)
{
    state.showAnimationEditor = true;
    for (Panel panel : kPanels)
        DockPanel(state.dock.layout, panel, {Panel::Scene, DockZone::Centre});
    Frame();
    Frame();
    int shown = 0;
    for (Panel panel : kPanels)
        shown += Shown(PanelTitle(panel));
    EXPECT_EQ(shown, 1);
    const char* last = "Editeur de modele 3D anime";
    EXPECT_TRUE(Shown(last)) << "the last tab docked is active";
    EXPECT_EQ(P(Rect(last).Min), P(ImVec2(0, 65)));
    EXPECT_EQ(P(Rect(last).Max), P(ImVec2(1600, 900)));
}

TEST_F(DockSpaceUiTest, SavedLayoutIsReadOnceWithOneLineForWhatItCannotPlace)
{
    const struct {
        const char* name;
        const char* text;
        int lines;
    } cases[] = {
        {"readable", "Node=Split X 0.5\nNode=Leaf 0 Console|Hierarchy|Scene 3D|Inspector|Settings|Asset Browser\n"
                     "Node=Leaf 0 Editeur de modele 3D anime\n",
         0},
        {"garbage", "\x01\x02 not a layout\n[[[\n", 1},
        {"unknown panels and a broken floating rect",
         "Node=Split X 0.5\nNode=Leaf 0 Profiler|Console\nNode=Leaf 0 Nope\nFloating=nan 0 0 0 Settings\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh DockSpace makes the next frame read savedText; the second frame would print the
        // problem again if the text were read more than once.
        state.dock = DockSpace{};
        state.dock.savedText = c.text;
        LmfTest::StdoutCapture capture;
        Frame();
        Frame();
        const std::string out = capture.Finish();
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), c.lines) << out;
        // Only the window's existence is asked here, because in the readable layout these six
        // panels share a leaf and just the active tab, number 0, is shown.
        for (const char* name : {"Hierarchy", "Scene 3D", "Inspector", "Settings", "Asset Browser", "Console"})
            EXPECT_TRUE(Window(name)) << name;
        EXPECT_TRUE(Shown("Console"));
    }
}

} // namespace
