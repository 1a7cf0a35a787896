// The editor in the real program: create an entity, quick-save it, quit through File > Exit;
// click to select in "Scene 3D".
#include <algorithm>
#include <filesystem>

#include "support/TestSupport.h"

namespace {

TEST(EditorProgram, CreatedEntityIsSavedAndExitEndsTheProgramCleanly)
{
    LmfTest::VirtualDisplay display(1600, 900);
    if (!display.ok())
        GTEST_SKIP() << "Xvfb is not available";
    LmfTest::TempDir work;
    std::filesystem::create_directories(work.path() / "assets" / "scenes");
    LmfTest::Program program(display, work.path());
    ASSERT_TRUE(program.WaitForWindow());

    const auto saved = work.path() / "assets" / "scenes" / "QuickSave.json";
    const auto entitySaved = [&] {
        return program.HoldUntilLogged("Control_L+s", "Scene Saved!") &&
               LmfTest::ReadFile(saved).find("\"Entity\"") != std::string::npos;
    };
    EXPECT_TRUE(program.ClickUntil(50, 101, entitySaved)) << program.Output(); // "Create Empty"

    EXPECT_EQ(program.ExitThroughFileMenu(), 0);
}

// Pixels of the default layout's "Inspector" body (below its title bar) that differ.
int InspectorChanges(const LmfTest::Picture& a, const LmfTest::Picture& b)
{
    if (a.rgb.empty() || a.rgb.size() != b.rgb.size())
        return -1;
    int changed = 0;
    for (int y = 90; y < 515; ++y)
        for (int x = 1252; x < 1596; ++x)
            changed += !std::equal(a.At(x, y), a.At(x, y) + 3, b.At(x, y));
    return changed;
}

// One large box in front of the editor camera: in the default layout it fills the middle of
// the "Scene 3D" image, with sky all around.
void WriteBoxScene(const LmfTest::TempDir& work)
{
    work.Write("assets/models/box.obj", "v -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 -1\n"
                                        "v -1 -1 1\nv 1 -1 1\nv 1 1 1\nv -1 1 1\n"
                                        "f 1 3 2\nf 1 4 3\nf 5 6 7\nf 5 7 8\nf 1 5 8\nf 1 8 4\n"
                                        "f 2 3 7\nf 2 7 6\nf 4 8 7\nf 4 7 3\nf 1 2 6\nf 1 6 5\n");
    work.Write("assets/scenes/QuickSave.json",
               R"([{"Tag": "BigBox", "Transform": {"Pos": [0, 2, 0], "Rot": [0, 0, 0], "Scl": [1.5, 1.5, 1.5]},)"
               R"( "Mesh": {"Path": "assets/models/box.obj", "Color": [0.9, 0.4, 0.2], "Clips": []}}])");
}

TEST(EditorProgram, ClickOnTheSceneImageSelectsTheEntityDrawnThereAndOnTheSkyClears)
{
    LmfTest::VirtualDisplay display(1600, 900);
    if (!display.ok())
        GTEST_SKIP() << "Xvfb is not available";
    LmfTest::TempDir work;
    WriteBoxScene(work);
    LmfTest::Program program(display, work.path());
    ASSERT_TRUE(program.WaitForWindow());
    ASSERT_TRUE(program.HoldUntilLogged("Control_L+l", "Scene Loaded!")) << program.Output();

    // The screenshots stay in the temp folder for a look.
    const auto screen = [&](const char* name) {
        const std::filesystem::path png = std::filesystem::temp_directory_path() / name;
        program.Screenshot(png);
        return LmfTest::LoadPng(png);
    };
    const LmfTest::Picture empty = screen("lumenforge_pick_empty.png");
    ASSERT_GT(empty.width, 0) << "no screenshot";

    // On the box, below left of its centre, clear of the gizmo that appears once it is selected.
    EXPECT_TRUE(program.ClickUntil(
        690, 425, [&] { return InspectorChanges(empty, screen("lumenforge_pick_box.png")) > 500; }))
        << "the inspector never showed the box";
    // The sky at the image's top left.
    EXPECT_TRUE(program.ClickUntil(
        300, 120, [&] { return InspectorChanges(empty, screen("lumenforge_pick_sky.png")) == 0; }))
        << "the inspector never emptied";
    EXPECT_EQ(program.ExitThroughFileMenu(), 0);
}

} // namespace
