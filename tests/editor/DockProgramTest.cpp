// Docking in the real program: "Console" dragged by its title beside "Scene 3D", then onto
// "Inspector" as a tab; the layout comes back after a restart; "Window" > "Reset Layout".
#include <algorithm>
#include <filesystem>
#include <string>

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

} // namespace
