// The ground grid and the collider wires in the real program's "Scene 3D" image, read from
// screenshots, and the "Gizmos" options kept in imgui.ini across a restart.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>

#include "support/EditorLayout.h"
#include "support/ProgramInFolder.h"
#include "support/TestSupport.h"

namespace {

using LmfTest::Picture;

// Pixels of a rectangle of the picture at which is(x, y) holds; -1 for no picture.
int CountWhere(const Picture& picture, const Lmf::PanelRect& area, const std::function<bool(int, int)>& is)
{
    if (picture.width == 0)
        return -1;
    int count = 0;
    for (int y = static_cast<int>(area.position.y); y < static_cast<int>(area.position.y + area.size.y); ++y)
        for (int x = static_cast<int>(area.position.x); x < static_cast<int>(area.position.x + area.size.x); ++x)
            count += is(x, y) ? 1 : 0;
    return count;
}

// The pixels whose colour is(r, g, b).
int Count(const Picture& picture, const Lmf::PanelRect& area, bool (*is)(int, int, int))
{
    return CountWhere(picture, area, [&](int x, int y) {
        const unsigned char* p = picture.At(x, y);
        return is(p[0], p[1], p[2]);
    });
}

// The pixels that differ between two pictures of one size.
int Differences(const Picture& a, const Picture& b, const Lmf::PanelRect& area)
{
    if (a.rgb.size() != b.rgb.size())
        return -1;
    return CountWhere(a, area, [&](int x, int y) { return !std::equal(a.At(x, y), a.At(x, y) + 3, b.At(x, y)); });
}

bool SolidWire(int r, int g, int b) { return g > 230 && r < 130 && b < 150; } // green, above the gizmo's
bool TriggerWire(int r, int g, int b) { return r > 200 && g > 100 && g < 190 && b < 80; } // orange

class ViewportOverlaysProgram : public LmfTest::ProgramInFolder {
protected:
    Picture Screen(const char* name)
    {
        // The screenshots stay in the temp folder for a look.
        const auto png = std::filesystem::temp_directory_path() / name;
        program->Screenshot(png);
        return LmfTest::LoadPng(png);
    }
    // The image below the horizon of the editor camera's start (level, 2 units up), where the
    // grid lies, and a strip of sky above it.
    Lmf::PanelRect Ground() const
    {
        const auto image = layout.SceneImage();
        return {{image.position.x, image.position.y + image.size.y * 0.6f}, {image.size.x, image.size.y * 0.35f}};
    }
    Lmf::PanelRect Sky() const
    {
        const auto image = layout.SceneImage();
        return {image.position, {image.size.x, image.size.y * 0.3f}};
    }
    // Pixels of the area that differ from the sky colour at the image's top left corner.
    int NotSky(const Picture& picture, const Lmf::PanelRect& area) const
    {
        if (picture.width == 0)
            return -1;
        const auto corner = layout.SceneImage().position;
        const unsigned char* sky = picture.At(static_cast<int>(corner.x), static_cast<int>(corner.y));
        return CountWhere(picture, area, [&](int x, int y) { return !std::equal(sky, sky + 3, picture.At(x, y)); });
    }
    // A checkbox under "Gizmos" in "Settings": 0 "Show Grid", 1 "Show Colliders", 2 "Snap".
    // Rows of one frame height and the item spacing; the "Skybox & Lighting" section above them
    // holds four fields, a separator, a line of text and a 30-pixel button.
    glm::vec2 GizmoCheckbox(int index) const
    {
        const auto settings = layout.Tile(Lmf::Panel::Settings);
        const float row = layout.menuBarHeight + layout.style.ItemSpacing.y;
        const float lightingSection = 5.0f * row + (1.0f + layout.style.ItemSpacing.y) +
                                      (LmfTest::kFontSize + layout.style.ItemSpacing.y) +
                                      (30.0f + layout.style.ItemSpacing.y);
        const float top = settings.position.y + layout.titleBarHeight + layout.style.WindowPadding.y +
                          lightingSection + 2.0f * row; // the "Gizmos" header, the mode buttons
        return {settings.position.x + layout.style.WindowPadding.x + 9.0f,
                top + static_cast<float>(index) * row + layout.menuBarHeight / 2.0f};
    }
    void Click(glm::vec2 at, const std::function<bool()>& took)
    {
        ASSERT_TRUE(program->ClickUntil(static_cast<int>(at.x), static_cast<int>(at.y), took)) << program->Output();
    }

    LmfTest::EditorLayout layout;
};

// An empty scene shows the grid below the horizon and sky above it; unticking "Show Grid" clears
// it, and the next start, reading imgui.ini, keeps it off until it is ticked again.
TEST_F(ViewportOverlaysProgram, TheGridShowsUnderAnEmptySceneAndShowGridIsKeptAcrossARestart)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    const auto gridShown = [&](const char* name, bool shown) {
        return [this, name, shown] {
            const Picture shot = Screen(name);
            const int ground = NotSky(shot, Ground());
            return NotSky(shot, Sky()) == 0 && (shown ? ground > 2000 : ground == 0);
        };
    };
    ASSERT_TRUE(program->Repeat([] {}, gridShown("lumenforge_grid_on.png", true)))
        << "no grid lines below the horizon, or something above it";
    ASSERT_NO_FATAL_FAILURE(Click(GizmoCheckbox(0), gridShown("lumenforge_grid_off.png", false)));
    ASSERT_EQ(program->ExitThroughFileMenu(), 0);
    EXPECT_NE(LmfTest::ReadFile(work.path() / "imgui.ini").find("[Gizmos][Options]\nShowGrid=0\n"), std::string::npos)
        << LmfTest::ReadFile(work.path() / "imgui.ini");

    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(program->AwaitFrames(5));
    EXPECT_TRUE(gridShown("lumenforge_grid_restarted.png", false)()) << "the grid came back after a restart";
    ASSERT_NO_FATAL_FAILURE(Click(GizmoCheckbox(0), gridShown("lumenforge_grid_again.png", true)));
    EXPECT_EQ(program->ExitThroughFileMenu(), 0);
}

// A scene with a camera: PLAY shows the scene through it, with no grid.
TEST_F(ViewportOverlaysProgram, PlayModeShowsNoGrid)
{
    work.Write("assets/scenes/QuickSave.json",
               R"([{"Tag": "Camera", "Transform": {"Pos": [0, 2, 10], "Rot": [0, 0, 0], "Scl": [1, 1, 1]},)"
               R"( "Camera": {"FOV": 45.0, "Far": 1000.0, "Near": 0.1, "Primary": true, "ShowDebug": false}}])");
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(program->HoldUntilLogged("Control_L+l", "Scene Loaded!")) << program->Output();
    ASSERT_TRUE(program->Repeat([] {}, [&] { return NotSky(Screen("lumenforge_grid_edit.png"), Ground()) > 2000; }));
    const glm::vec2 play = layout.PlayButtonCentre();
    ASSERT_NO_FATAL_FAILURE(Click(play, [&] { return NotSky(Screen("lumenforge_grid_play.png"), Ground()) == 0; }));
    EXPECT_EQ(program->ExitThroughFileMenu(), 0);
}

// A box with a collider larger than itself, and a trigger zone without a mesh beside it: no wire
// while nothing is selected, the box's green wire once it is, and with "Show Colliders" ticked
// both, the trigger's in orange, whatever is selected.
TEST_F(ViewportOverlaysProgram, TheSelectedEntitysColliderIsDrawnAndShowCollidersDrawsEveryOne)
{
    work.Write("assets/models/box.obj", LmfTest::kCubeObj);
    work.Write("assets/scenes/QuickSave.json",
               R"([{"Tag": "BigBox", "Transform": {"Pos": [0, 2, 0], "Rot": [0, 0, 0], "Scl": [1.5, 1.5, 1.5]},)"
               R"( "Mesh": {"Path": "assets/models/box.obj", "Color": [0.3, 0.3, 0.9], "Clips": []},)"
               R"( "BoxCollider": {"Size": [5, 5, 5], "Offset": [0, 0, 0], "IsTrigger": false}},)"
               R"( {"Tag": "Zone", "Transform": {"Pos": [-5, 2, 0], "Rot": [0, 0, 0], "Scl": [1, 1, 1]},)"
               R"( "BoxCollider": {"Size": [1, 1, 1], "Offset": [0, 0, 0], "IsTrigger": true}}])");
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(program->HoldUntilLogged("Control_L+l", "Scene Loaded!")) << program->Output();
    const auto image = layout.SceneImage();
    const auto wires = [&](const char* name, bool solid, bool trigger) {
        return [&, name, solid, trigger] {
            const Picture shot = Screen(name);
            return (Count(shot, image, SolidWire) > 200) == solid && (Count(shot, image, TriggerWire) > 40) == trigger;
        };
    };
    ASSERT_TRUE(program->Repeat([] {}, wires("lumenforge_wires_none.png", false, false)));
    const Picture unselected = Screen("lumenforge_wires_none.png");
    // On the box, below left of its centre, clear of the gizmo that appears once it is selected.
    ASSERT_NO_FATAL_FAILURE(Click({690.0f, 425.0f}, wires("lumenforge_wires_selected.png", true, false)));
    ASSERT_NO_FATAL_FAILURE(Click(GizmoCheckbox(1), wires("lumenforge_wires_all.png", true, true)));
    // The sky at the image's top left clears the selection; every collider stays drawn.
    ASSERT_NO_FATAL_FAILURE(Click({300.0f, 120.0f}, [&] {
        const Picture shot = Screen("lumenforge_wires_unselected.png");
        // The inspector's body, below its title bar, emptied.
        return Differences(shot, unselected, {{1252.0f, 90.0f}, {344.0f, 425.0f}}) == 0;
    }));
    EXPECT_TRUE(wires("lumenforge_wires_all_unselected.png", true, true)());
    EXPECT_EQ(program->ExitThroughFileMenu(), 0);
}

} // namespace
