// The editor in the real program: create an entity, quick-save it, quit through File > Exit;
// click to select in "Scene 3D"; unsaved work is asked about before Exit or New Scene drop it;
// a drag of the mesh colour and a snapped gizmo drag are one undo step each.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "support/EditorLayout.h"
#include "support/ProgramInFolder.h"
#include "support/TestSupport.h"
#include "tools/Image.h"

namespace {

class EditorProgram : public LmfTest::ProgramInFolder {};

// Pixels that differ between two pictures inside a rectangle; -1 when they cannot be compared.
int Changes(const LmfTest::Picture& a, const LmfTest::Picture& b, int left, int top, int right, int bottom)
{
    if (a.rgb.empty() || a.rgb.size() != b.rgb.size())
        return -1;
    int changed = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            changed += !std::equal(a.At(x, y), a.At(x, y) + 3, b.At(x, y));
    return changed;
}

LmfTest::Picture Screen(LmfTest::Program& program, const char* name)
{
    const std::filesystem::path png = std::filesystem::temp_directory_path() / name;
    program.Screenshot(png);
    return LmfTest::LoadPng(png);
}

TEST_F(EditorProgram, CreatedEntityIsSavedAndExitEndsTheProgramCleanly)
{
    ASSERT_NO_FATAL_FAILURE(Start());

    const auto saved = work.path() / "assets" / "scenes" / "QuickSave.json";
    const auto entitySaved = [&] {
        return program->HoldUntilLogged("Control_L+s", "Scene Saved!") &&
               LmfTest::ReadFile(saved).find("\"Entity\"") != std::string::npos;
    };
    EXPECT_TRUE(program->ClickUntil(50, 101, entitySaved)) << program->Output(); // "Create Empty"

    EXPECT_EQ(program->ExitThroughFileMenu(), 0);
}

// Pixels of the default layout's "Inspector" body (below its title bar) that differ.
int InspectorChanges(const LmfTest::Picture& a, const LmfTest::Picture& b) { return Changes(a, b, 1252, 90, 1596, 515); }

// One large box in front of the editor camera: in the default layout it fills the middle of
// the "Scene 3D" image, with sky all around.
void WriteBoxScene(const LmfTest::TempDir& work)
{
    work.Write("assets/models/box.obj", LmfTest::kCubeObj);
    work.Write("assets/scenes/QuickSave.json",
               R"([{"Tag": "BigBox", "Transform": {"Pos": [0, 2, 0], "Rot": [0, 0, 0], "Scl": [1.5, 1.5, 1.5]},)"
               R"( "Mesh": {"Path": "assets/models/box.obj", "Color": [0.9, 0.4, 0.2], "Clips": []}}])");
}

TEST_F(EditorProgram, ClickOnTheSceneImageSelectsTheEntityDrawnThereAndOnTheSkyClears)
{
    WriteBoxScene(work);
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(program->HoldUntilLogged("Control_L+l", "Scene Loaded!")) << program->Output();

    // The screenshots stay in the temp folder for a look.
    const auto screen = [&](const char* name) { return Screen(*program, name); };
    const LmfTest::Picture empty = screen("lumenforge_pick_empty.png");
    ASSERT_GT(empty.width, 0) << "no screenshot";

    // On the box, below left of its centre, clear of the gizmo that appears once it is selected.
    EXPECT_TRUE(program->ClickUntil(
        690, 425, [&] { return InspectorChanges(empty, screen("lumenforge_pick_box.png")) > 500; }))
        << "the inspector never showed the box";
    // The sky at the image's top left.
    EXPECT_TRUE(program->ClickUntil(
        300, 120, [&] { return InspectorChanges(empty, screen("lumenforge_pick_sky.png")) == 0; }))
        << "the inspector never emptied";
    EXPECT_EQ(program->ExitThroughFileMenu(), 0);
}

// The box scene loaded and the box selected by a click on it, for the inspector's fields and
// the gizmo.
class SelectedBoxProgram : public EditorProgram {
protected:
    // Named after the test, since the tests of this fixture run side by side.
    LmfTest::Picture Shot(const std::string& what)
    {
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        return Screen(*program, ("lumenforge_" + test + "_" + what + ".png").c_str());
    }
    void SetUp() override
    {
        EditorProgram::SetUp();
        if (IsSkipped())
            return;
        WriteBoxScene(work);
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_TRUE(program->HoldUntilLogged("Control_L+l", "Scene Loaded!")) << program->Output();
        const LmfTest::Picture empty = Shot("loaded");
        ASSERT_TRUE(program->ClickUntil(690, 425, [&] { return InspectorChanges(empty, Shot("selected")) > 500; }))
            << "the box was not selected";
    }
    // The box as the quick-save holds it after left Control+S.
    nlohmann::json SavedBox()
    {
        EXPECT_TRUE(program->HoldUntilLogged("Control_L+s", "Scene Saved!")) << program->Output();
        return nlohmann::json::parse(LmfTest::ReadFile(work.path() / "assets" / "scenes" / "QuickSave.json"))[0];
    }
    // Drags (with a key held) from one point to another until the inspector's pixels in the
    // rectangle change.
    void DragUntilShown(glm::ivec2 from, glm::ivec2 to, const std::string& heldKey, glm::ivec4 watched)
    {
        const LmfTest::Picture before = Shot("before_drag");
        ASSERT_TRUE(program->Repeat([&] { program->Drag(from.x, from.y, to.x, to.y, 1, heldKey); }, [&] {
            return Changes(before, Shot("dragged"), watched.x, watched.y, watched.z, watched.w) > 0;
        }));
    }
    void UndoOnce() { program->HoldKeys("Control_L+z", 0.3); }
};

// The "R" field of the mesh's "Color" dragged to the left over many frames, then one Control+Z:
// the colour is back where it was.
TEST_F(SelectedBoxProgram, ADraggedMeshColourIsOneUndoStep)
{
    const glm::ivec2 redField(1308, 244); // the Mesh section's "Color", under "File:"
    ASSERT_NO_FATAL_FAILURE(DragUntilShown(redField, redField - glm::ivec2(80, 0), "", {1270, 234, 1340, 254}));
    const float dragged = SavedBox()["Mesh"]["Color"][0].get<float>();
    EXPECT_LT(dragged, 0.85f);
    UndoOnce();
    EXPECT_FLOAT_EQ(SavedBox()["Mesh"]["Color"][0].get<float>(), 0.9f) << "one Control+Z did not undo the drag";
    EXPECT_EQ(program->ExitThroughFileMenu(), 0);
}

// The gizmo's X arrow dragged with Control held: the box moves by whole half units, and one
// Control+Z puts it back.
TEST_F(SelectedBoxProgram, ControlHeldSnapsAGizmoDragThatIsOneUndoStep)
{
    // The box's centre is the image's centre; the arrow is a fifth of the image high.
    const glm::ivec2 arrow(831, 366);
    ASSERT_NO_FATAL_FAILURE(DragUntilShown(arrow, arrow + glm::ivec2(90, 0), "Control_L", {1276, 132, 1350, 152}));
    const float x = SavedBox()["Transform"]["Pos"][0].get<float>();
    EXPECT_GE(x, 0.5f);
    EXPECT_FLOAT_EQ(x / 0.5f, std::round(x / 0.5f)) << "moved to " << x;
    UndoOnce();
    EXPECT_EQ(SavedBox()["Transform"]["Pos"][0].get<float>(), 0.0f) << "one Control+Z did not undo the drag";
    EXPECT_EQ(program->ExitThroughFileMenu(), 0);
}

// Pixels inside a rectangle for which is(pixel) holds.
template <typename Is>
int Count(const LmfTest::Picture& picture, const Lmf::PanelRect& rect, Is&& is)
{
    int count = 0;
    for (int y = static_cast<int>(rect.position.y); y < static_cast<int>(rect.position.y + rect.size.y); ++y)
        for (int x = static_cast<int>(rect.position.x); x < static_cast<int>(rect.position.x + rect.size.x); ++x)
            count += picture.width > x && picture.height > y && is(picture.At(x, y));
    return count;
}

// The box of WriteBoxScene far behind the editor camera: opening the file frames it, so the
// "Scene 3D" image shows its orange.
TEST_F(EditorProgram, OpeningASceneTheCameraCannotSeeFramesIt)
{
    WriteBoxScene(work);
    work.Write("assets/scenes/far.json",
               R"([{"Tag": "FarBox", "Transform": {"Pos": [30, 2, 80], "Rot": [0, 0, 0], "Scl": [1.5, 1.5, 1.5]},)"
               R"( "Mesh": {"Path": "assets/models/box.obj", "Color": [0.9, 0.4, 0.2], "Clips": []}}])");
    ASSERT_NO_FATAL_FAILURE(Start());
    const Lmf::PanelRect image = LmfTest::EditorLayout().SceneImage();
    const LmfTest::Picture before = Screen(*program, "lumenforge_frame_before.png");
    ASSERT_TRUE(program->OpenScene("far.json")) << program->Output();
    const auto changed = [&](const char* name) {
        return Changes(before, Screen(*program, name), static_cast<int>(image.position.x),
                       static_cast<int>(image.position.y), static_cast<int>(image.position.x + image.size.x),
                       static_cast<int>(image.position.y + image.size.y));
    };
    EXPECT_TRUE(program->Repeat([&] { program->AwaitFrames(2); }, [&] { return changed("lumenforge_frame_opened.png") > 5000; }))
        << "the opened box never came into view";
    EXPECT_EQ(program->ExitThroughFileMenu(), 0);
}

// An image in the asset browser shows itself in its tile; one that does not decode keeps the
// plain grey tile, and says so once.
TEST_F(EditorProgram, AnImageTileShowsItsThumbnailAndABrokenOneStaysPlain)
{
    ASSERT_TRUE(Lmf::WritePng(work.path() / "assets" / "red.png",
                              Lmf::Paint(40, 40, [](int, int) { return glm::vec3(1.0f, 0.0f, 0.0f); })));
    work.Write("assets/broken.png", "not an image");
    ASSERT_NO_FATAL_FAILURE(Start());
    const Lmf::PanelRect browser = LmfTest::EditorLayout().Tile(Lmf::Panel::AssetBrowser);
    const auto red = [](const unsigned char* p) { return p[0] > 240 && p[1] < 20 && p[2] < 20; };
    const auto plain = [](const unsigned char* p) { return p[0] == 51 && p[1] == 51 && p[2] == 51; };
    LmfTest::Picture shot;
    EXPECT_TRUE(program->Repeat([&] { program->AwaitFrames(2); }, [&] {
        shot = Screen(*program, "lumenforge_thumbnail.png");
        return Count(shot, browser, red) > 80 * 80;
    })) << "no red thumbnail";
    // Most of a 96-pixel tile: broken.png's; red.png's own shows only a rim around its image.
    EXPECT_GT(Count(shot, browser, plain), 80 * 80);
    EXPECT_LT(Count(shot, browser, plain), 2 * 80 * 80);
    EXPECT_EQ(program->CountLines("No thumbnail for assets/broken.png"), 1) << program->Output();
    EXPECT_EQ(program->ExitThroughFileMenu(), 0);
}

// An entity created (the toolbar shows "*"), then File > Exit: the program asks instead of
// quitting, and "Save" writes the scene before it ends.
TEST_F(EditorProgram, ExitWithUnsavedChangesAsksAndSaveKeepsThem)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    const LmfTest::Picture before = Screen(*program, "lumenforge_exit_before.png");
    // "Create Empty", until the toolbar's label has its "*".
    ASSERT_TRUE(program->ClickUntil(
        50, 101, [&] { return Changes(before, Screen(*program, "lumenforge_exit_star.png"), 105, 25, 300, 50) > 0; }));

    EXPECT_EQ(program->ExitThroughFileMenuAnswering("Save"), 0) << program->Output();
    EXPECT_EQ(program->CountLines("Quitting: the scene has changes that are not saved"), 1) << program->Output();
    EXPECT_NE(LmfTest::ReadFile(work.path() / "assets" / "scenes" / "QuickSave.json").find("\"Entity\""),
              std::string::npos);
}

// A field dragged in the inspector is an unsaved change: "New Scene" asks before dropping it.
TEST_F(EditorProgram, ADraggedFieldMakesNewSceneAsk)
{
    work.Write("assets/scenes/QuickSave.json",
               R"([{"Tag": "Box", "Transform": {"Pos": [0, 0, 0], "Rot": [0, 0, 0], "Scl": [1, 1, 1]}}])");
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(program->HoldUntilLogged("Control_L+l", "Scene Loaded!")) << program->Output();
    const LmfTest::Picture loaded = Screen(*program, "lumenforge_drag_loaded.png");
    ASSERT_TRUE(program->ClickUntil(
        60, 148, [&] { return InspectorChanges(loaded, Screen(*program, "lumenforge_drag_selected.png")) > 500; }))
        << "the hierarchy row did not select the box";
    // Pos x, dragged to the right, until its text changes.
    const LmfTest::Picture selected = Screen(*program, "lumenforge_drag_selected.png");
    ASSERT_TRUE(program->Repeat([&] { program->Drag(1313, 142, 1413, 142); }, [&] {
        return Changes(selected, Screen(*program, "lumenforge_drag_dragged.png"), 1276, 132, 1350, 152) > 0;
    }));

    // The question's title bar, blue where the scene behind it is grey.
    const auto asked = [&] {
        const LmfTest::Picture shot = Screen(*program, "lumenforge_drag_asked.png");
        return shot.width == 1600 && shot.At(800, 423)[2] > shot.At(800, 423)[0] + 40;
    };
    ASSERT_TRUE(program->ChooseNewScene(asked)) << program->Output();
    EXPECT_EQ(program->CountLines("New scene"), 0) << "the drag was discarded without asking";
    ASSERT_TRUE(program->Repeat(
        [&] {
            program->ClickDialogAnswer("The scene has changes that are not saved. Discard them?",
                                      {"Discard", "Cancel"}, "Discard");
        },
        [&] { return program->CountLines("New scene") > 0; }))
        << program->Output();
    EXPECT_EQ(program->ExitThroughFileMenu(), 0);
}

// Left Control+L held loads in every frame, but the loads of one hold are one undo step: one
// Control+Z brings back the entity created before it.
TEST_F(EditorProgram, LoadsWhileControlLIsHeldAreOneUndoStep)
{
    const auto quickSave =
        work.Write("assets/scenes/QuickSave.json", R"([{"Tag": "Box"}])");
    ASSERT_NO_FATAL_FAILURE(Start());
    const LmfTest::Picture before = Screen(*program, "lumenforge_held_before.png");
    ASSERT_TRUE(program->ClickUntil(
        50, 101, [&] { return Changes(before, Screen(*program, "lumenforge_held_star.png"), 105, 25, 300, 50) > 0; }));

    ASSERT_TRUE(program->Repeat([&] { program->HoldKeys("Control_L+l", 1.5); },
                               [&] { return program->CountLines("Scene Loaded!") >= 3; }))
        << program->Output();
    const auto createdOnly = [&] {
        if (!program->HoldUntilLogged("Control_L+s", "Scene Saved!"))
            return false;
        const std::string saved = LmfTest::ReadFile(quickSave);
        return saved.find("\"Entity\"") != std::string::npos && saved.find("\"Box\"") == std::string::npos;
    };
    EXPECT_TRUE(program->Repeat([&] { program->HoldKeys("Control_L+z", 0.3); }, createdOnly, 5.0))
        << "one Control+Z undid only one load of the hold";
    EXPECT_EQ(program->ExitThroughFileMenu(), 0);
}

} // namespace
