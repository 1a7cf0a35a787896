// The editor in the real program: create an entity, quick-save it, quit through File > Exit;
// click to select in "Scene 3D".
#include <filesystem>
#include <vector>

#include <stb/stb_image.h>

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

} // namespace

namespace {

struct Screen {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
};

Screen Grab(LmfTest::Program& program, const std::filesystem::path& png)
{
    program.Screenshot(png);
    Screen screen;
    int channels = 0;
    unsigned char* pixels = stbi_load(png.c_str(), &screen.width, &screen.height, &channels, 3);
    if (pixels)
        screen.rgb.assign(pixels, pixels + static_cast<std::size_t>(screen.width * screen.height * 3));
    stbi_image_free(pixels);
    return screen;
}

// Pixels of the default layout's "Inspector" body (below its title bar) that differ.
int InspectorChanges(const Screen& a, const Screen& b)
{
    if (a.rgb.empty() || a.rgb.size() != b.rgb.size())
        return -1;
    int changed = 0;
    for (int y = 90; y < 515; ++y)
        for (int x = 1252; x < 1596; ++x) {
            const std::size_t at = static_cast<std::size_t>((y * a.width + x) * 3);
            changed += a.rgb[at] != b.rgb[at] || a.rgb[at + 1] != b.rgb[at + 1] || a.rgb[at + 2] != b.rgb[at + 2];
        }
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
    program.HoldKeys("Control_L+l", 0.5);
    ASSERT_TRUE(program.WaitForOutput("Scene Loaded!")) << program.Output();

    const std::filesystem::path shots = std::filesystem::temp_directory_path();
    const Screen empty = Grab(program, shots / "lumenforge_pick_empty.png");
    ASSERT_FALSE(empty.rgb.empty()) << "no screenshot";

    // Clicks repeat until the inspector shows the effect: a frame may take long here, and the
    // box appears only once the frame after the load has drawn it.
    auto clickUntil = [&](int x, int y, const char* png, auto shown) {
        for (int attempt = 0; attempt < 30; ++attempt) {
            program.Click(x, y);
            if (shown(Grab(program, shots / png)))
                return true;
        }
        return false;
    };
    // On the box, below left of its centre, clear of the gizmo that appears once it is selected.
    EXPECT_TRUE(clickUntil(690, 425, "lumenforge_pick_box.png",
                           [&](const Screen& now) { return InspectorChanges(empty, now) > 500; }))
        << "the inspector never showed the box";
    // The sky at the image's top left.
    EXPECT_TRUE(clickUntil(300, 120, "lumenforge_pick_sky.png",
                           [&](const Screen& now) { return InspectorChanges(empty, now) == 0; }))
        << "the inspector never emptied";
    EXPECT_EQ(program.Terminate(), 0);
}

} // namespace
