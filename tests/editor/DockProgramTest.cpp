// Docking in the real program: "Console" dragged by its title beside "Scene 3D", then onto
// "Inspector" as a tab; the layout comes back after a restart; "Window" > "Reset Layout".
// "Inspector" torn off into a window of its own, working there, and docked back.
#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include "editor/DockLayoutText.h"
#include "support/TestSupport.h"

namespace {

// The share of equal pixels in a rectangle of two screenshots.
double SameShare(const LmfTest::Picture& a, const LmfTest::Picture& b, int x0, int y0, int x1, int y1)
{
    if (a.rgb.empty() || a.rgb.size() != b.rgb.size())
        return 0.0;
    int same = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            same += std::equal(a.At(x, y), a.At(x, y) + 3, b.At(x, y));
    return static_cast<double>(same) / ((x1 - x0) * (y1 - y0));
}

bool SamePixel(const LmfTest::Picture& a, int ax, int ay, const LmfTest::Picture& b, int bx, int by)
{
    return !a.rgb.empty() && !b.rgb.empty() && std::equal(a.At(ax, ay), a.At(ax, ay) + 3, b.At(bx, by));
}

TEST(DockProgram, DockedLayoutIsKeptAcrossARestartAndResetLayoutRestoresTheDefault)
{
    LmfTest::VirtualDisplay display(1600, 900);
    if (!display.ok())
        GTEST_SKIP() << "Xvfb is not available";
    LmfTest::TempDir work;
    std::filesystem::create_directories(work.path() / "assets" / "scenes");
    const auto ini = work.path() / "imgui.ini";
    const auto layoutHas = [&](const std::string& text) {
        return LmfTest::ReadFile(ini).find(text) != std::string::npos;
    };
    // The screenshots stay in the temp folder for a look.
    const auto screen = [](const char* name) {
        const std::filesystem::path png = std::filesystem::temp_directory_path() / name;
        return png;
    };

    LmfTest::Picture tabsBeforeExit;
    {
        LmfTest::Program program(display, work.path());
        ASSERT_TRUE(program.WaitForWindow());
        program.Screenshot(screen("lumenforge_dock_default.png"));
        const LmfTest::Picture before = LmfTest::LoadPng(screen("lumenforge_dock_default.png"));
        ASSERT_GT(before.width, 0) << "no screenshot";

        // "Console" by its title into the right band of "Scene 3D" (256..1248 x 65..648).
        EXPECT_TRUE(program.Repeat([&] { program.Drag(1000, 657, 1200, 350); },
                                   [&] { return layoutHas("Node=Leaf 0 Scene 3D\nNode=Leaf 0 Console\n"); }))
            << LmfTest::ReadFile(ini);
        program.Screenshot(screen("lumenforge_dock_beside_scene.png"));
        const LmfTest::Picture beside = LmfTest::LoadPng(screen("lumenforge_dock_beside_scene.png"));
        // Its "Clear" button moved with it to the right half of the old scene view.
        EXPECT_TRUE(SamePixel(before, 760, 684, beside, 760 + 752 - 749, 684 - 648 + 65));
        EXPECT_LT(SameShare(before, beside, 800, 150, 1240, 600), 0.5) << "the scene view did not narrow";

        // Onto the centre of "Inspector": a tab there.
        EXPECT_TRUE(program.Repeat([&] { program.Drag(1000, 74, 1424, 290); },
                                   [&] { return layoutHas("Node=Leaf 1 Inspector|Console\n"); }))
            << LmfTest::ReadFile(ini);
        program.Screenshot(screen("lumenforge_dock_tabbed.png"));
        tabsBeforeExit = LmfTest::LoadPng(screen("lumenforge_dock_tabbed.png"));
        EXPECT_EQ(program.ExitThroughFileMenu(), 0);
    }

    LmfTest::Program program(display, work.path());
    ASSERT_TRUE(program.WaitForWindow());
    const auto restarted = screen("lumenforge_dock_restarted.png");
    // The tab bar over "Inspector" comes back as it was, once the first frames are drawn.
    EXPECT_TRUE(LmfTest::WaitUntil(
        [&] {
            program.Screenshot(restarted);
            return SameShare(tabsBeforeExit, LmfTest::LoadPng(restarted), 1250, 66, 1598, 83) > 0.99;
        },
        20.0))
        << "the tabs did not come back";
    EXPECT_EQ(program.Output().find("Dock layout"), std::string::npos) << program.Output();

    // "Window" > "Reset Layout" (the menu's ninth row, after the seven panels and a separator).
    EXPECT_TRUE(program.Repeat(
        [&] {
            program.Click(110, 9);
            program.Click(140, 157);
        },
        [&] { return layoutHas("Node=Leaf 0 Asset Browser\nNode=Leaf 0 Console\n"); }))
        << LmfTest::ReadFile(ini);
    program.Screenshot(screen("lumenforge_dock_reset.png"));
    EXPECT_TRUE(SamePixel(LmfTest::LoadPng(screen("lumenforge_dock_default.png")), 760, 684,
                          LmfTest::LoadPng(screen("lumenforge_dock_reset.png")), 760, 684))
        << "the console's \"Clear\" is back in the bottom row";
    EXPECT_EQ(program.ExitThroughFileMenu(), 0);
}

struct WindowGeometry {
    int x = 0, y = 0, width = 0, height = 0;
};

// The mapped X window whose title is exactly title, or nullopt when there is none. (A torn-off
// window is made unmapped and mapped once it is where it was dropped.)
std::optional<WindowGeometry> FindWindow(const LmfTest::VirtualDisplay& display, const LmfTest::TempDir& work,
                                         const std::string& title)
{
    const auto out = work.path() / "geometry.txt";
    if (LmfTest::RunOn(display, "xdotool search --onlyvisible --name '^" + title + "$' getwindowgeometry --shell > '" +
                                    out.string() + "' 2>/dev/null") != 0)
        return std::nullopt;
    WindowGeometry geometry;
    std::istringstream lines(LmfTest::ReadFile(out));
    for (std::string line; std::getline(lines, line);) {
        const auto equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = line.substr(0, equals);
        const int value = std::atoi(line.c_str() + equals + 1);
        if (key == "X")
            geometry.x = value;
        else if (key == "Y")
            geometry.y = value;
        else if (key == "WIDTH")
            geometry.width = value;
        else if (key == "HEIGHT")
            geometry.height = value;
    }
    return geometry;
}

TEST(DockProgram, InspectorTornOffIntoItsOwnWindowWorksThereAndDocksBack)
{
    // The screen is larger than the 1600x900 main window, which opens at its top left.
    LmfTest::VirtualDisplay display(1920, 1080);
    if (!display.ok())
        GTEST_SKIP() << "Xvfb is not available";
    LmfTest::TempDir work;
    std::filesystem::create_directories(work.path() / "assets" / "scenes");
    const auto ini = work.path() / "imgui.ini";
    const auto screen = [](const char* name) { return std::filesystem::temp_directory_path() / name; };
    LmfTest::Program program(display, work.path());
    ASSERT_TRUE(program.WaitForWindow());

    // "Inspector" by its title (1248..1600 x 65..) to just right of the main window.
    std::optional<WindowGeometry> torn;
    EXPECT_TRUE(program.Repeat([&] { program.Drag(1300, 74, 1615, 300); },
                               [&] { return (torn = FindWindow(display, work, "Inspector")).has_value(); }))
        << "no window titled \"Inspector\"";
    ASSERT_TRUE(torn);
    EXPECT_EQ(torn->x, 1615 - 52); // where it was dropped, the grabbed point under the mouse
    EXPECT_EQ(torn->width, 352);
    EXPECT_TRUE(LmfTest::WaitUntil([&] { return LmfTest::ReadFile(ini).find("TornOff=") != std::string::npos; }, 20))
        << LmfTest::ReadFile(ini);
    const int x0 = torn->x, y0 = torn->y + 30, x1 = std::min(torn->x + torn->width, 1920),
              y1 = std::min(torn->y + torn->height, 1080);
    program.Screenshot(screen("lumenforge_tearoff_empty.png"));
    const LmfTest::Picture empty = LmfTest::LoadPng(screen("lumenforge_tearoff_empty.png"));
    ASSERT_GT(empty.width, 0) << "no screenshot";

    // "Create Empty" in the hierarchy selects the new entity: the torn-off inspector shows it.
    EXPECT_TRUE(program.ClickUntil(50, 101, [&] {
        program.Screenshot(screen("lumenforge_tearoff_inspector.png"));
        const LmfTest::Picture shown = LmfTest::LoadPng(screen("lumenforge_tearoff_inspector.png"));
        return shown.width > 0 && SameShare(empty, shown, x0, y0, x1, y1) < 0.99;
    })) << "the torn-off inspector never showed the new entity";

    // Delete with the torn-off window focused deletes it: the editor's keys work there too.
    EXPECT_TRUE(program.Repeat(
        [&] {
            program.MoveMouse(x0 + 100, y0 + 200);
            LmfTest::RunOn(display, "xdotool search --name '^Inspector$' windowfocus --sync >/dev/null 2>&1");
            program.HoldKeys("Delete", 0.4);
        },
        [&] {
            program.Screenshot(screen("lumenforge_tearoff_deleted.png"));
            return SameShare(empty, LmfTest::LoadPng(screen("lumenforge_tearoff_deleted.png")), x0, y0, x1, y1) == 1.0;
        }))
        << "Delete in the torn-off window did not delete the entity";
    // Ctrl+S, which the frame loop polls, with the keyboard still on the torn-off window.
    EXPECT_TRUE(program.HoldUntilLogged("Control_L+s", "Scene Saved!")) << program.Output();

    // Its "dock back" button, on the title bar left of the close box's place, docks it back.
    EXPECT_TRUE(program.Repeat([&] { program.Click(torn->x + torn->width - 19 - 40, torn->y + 9); },
                               [&] { return !FindWindow(display, work, "Inspector"); }))
        << "the torn-off window is still there";
    EXPECT_TRUE(LmfTest::WaitUntil(
        [&] {
            const std::string text = LmfTest::ReadFile(ini);
            return text.find("TornOff=") == std::string::npos && text.find("Leaf 0 Inspector") != std::string::npos;
        },
        20))
        << LmfTest::ReadFile(ini);
    program.Screenshot(screen("lumenforge_tearoff_docked_back.png"));
    EXPECT_EQ(program.ExitThroughFileMenu(), 0);
}

} // namespace

TEST(DockProgram, HandEditedTornOffWindowsPastTheScreenStartAndTheEditorWorks)
{
    LmfTest::VirtualDisplay display(1600, 900);
    if (!display.ok())
        GTEST_SKIP() << "Xvfb is not available";
    Lmf::DockLayout saved = Lmf::DefaultDockLayout({1600, 900}, 19, 46);
    Lmf::TearOffPanel(saved, Lmf::Panel::Inspector, {{100, 100}, {400, 300}}, Lmf::Panel::Settings);
    const std::string layout = Lmf::SerialiseDockLayout(saved);
    const struct {
        const char* numbers;
        const char* line; // on standard output, or none
    } cases[] = {
        {"-1e30 -1e30 3e30 3e30", "Dock layout in imgui.ini: unreadable torn-off panel"},
        {"0 0 100000 100000", "Dock layout in imgui.ini: unreadable torn-off panel"},
        {"0 0 5000 5000", nullptr}, // cut to the screen
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.numbers);
        LmfTest::TempDir work;
        std::filesystem::create_directories(work.path() / "assets" / "scenes");
        std::string text = layout;
        text.replace(text.find("100 100 400 300"), 15, c.numbers);
        work.Write("imgui.ini", "[Dock][Layout]\n" + text);
        LmfTest::Program program(display, work.path());
        ASSERT_TRUE(program.WaitForWindow());
        if (c.line) {
            EXPECT_TRUE(program.WaitForOutput(c.line)) << program.Output();
            // The editor answers: the File menu's Exit ends it cleanly.
            EXPECT_EQ(program.ExitThroughFileMenu(), 0) << program.Output();
            continue;
        }
        // The window, as large as the screen, covers the main one.
        std::optional<WindowGeometry> torn;
        EXPECT_TRUE(LmfTest::WaitUntil([&] { return (torn = FindWindow(display, work, "Inspector")).has_value(); }, 20));
        ASSERT_TRUE(torn);
        EXPECT_EQ(torn->width, 1600);
        EXPECT_EQ(torn->height, 900);
        EXPECT_EQ(program.Output().find("Dock layout"), std::string::npos) << program.Output();
    }
}
