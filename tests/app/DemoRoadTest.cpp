// The whole road on the real program, as a user walks it on the demo content: drop the
// animated model from the asset browser onto the scene view, give it a camera, quick-save,
// load the demo scene, play it (crates fall and rest, the player walks on D), stop, and quit
// through File > Exit. Screen positions come from the editor's default tiling at 1600x900
// (the window sits at 0,0 without a window manager) and from the screenshots themselves.

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "editor/PanelLayout.h"
#include "editor/Panels.h"
#include "DemoContent.h"
#include "support/EditorLayout.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

using LmfTest::kFontSize;
using LmfTest::kWindowSize;
using Layout = LmfTest::EditorLayout;

fs::path ScreenshotFolder() { return LmfTest::ScreenshotFolder("demo-road"); }

// The position of name in the listing order the program's asset browser shows.
int ListingIndex(const fs::path& folder, const std::string& name)
{
    Lmf::AssetListing listing;
    listing.Update(folder, 0.0);
    const auto& entries = listing.Entries();
    const auto found = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.name == name; });
    return found == entries.end() ? -1 : static_cast<int>(found - entries.begin());
}

template <typename Visit>
void ForEachPixel(const LmfTest::Picture& image, const Lmf::PanelRect& rect, Visit visit)
{
    const int x1 = std::min(image.width, static_cast<int>(rect.position.x + rect.size.x));
    const int y1 = std::min(image.height, static_cast<int>(rect.position.y + rect.size.y));
    for (int y = static_cast<int>(rect.position.y); y < y1; ++y)
        for (int x = static_cast<int>(rect.position.x); x < x1; ++x) {
            const unsigned char* p = image.At(x, y);
            visit(static_cast<std::uint32_t>(p[0] << 16 | p[1] << 8 | p[2]));
        }
}

std::size_t DistinctColours(const LmfTest::Picture& image, const Lmf::PanelRect& rect)
{
    std::set<std::uint32_t> colours;
    ForEachPixel(image, rect, [&](std::uint32_t colour) { colours.insert(colour); });
    return colours.size();
}

// The share of the rectangle's pixels that differ from its most common colour (the clear
// colour of an empty view).
double CoveredShare(const LmfTest::Picture& image, const Lmf::PanelRect& rect)
{
    std::map<std::uint32_t, std::size_t> counts;
    std::size_t total = 0;
    ForEachPixel(image, rect, [&](std::uint32_t colour) {
        ++counts[colour];
        ++total;
    });
    std::size_t background = 0;
    for (const auto& [colour, count] : counts)
        background = std::max(background, count);
    return total ? 1.0 - static_cast<double>(background) / static_cast<double>(total) : 0.0;
}

// The vertical centres of the 30-pixel buttons crossing column x between y0 and y1, found by
// their blue fill on the dark window background.
std::vector<int> ButtonCentres(const LmfTest::Picture& image, int x, int y0, int y1)
{
    std::vector<int> centres;
    int runStart = -1;
    for (int y = y0; y <= y1 && y <= image.height; ++y) {
        const bool blue = y < y1 && y < image.height && image.At(x, y)[2] > image.At(x, y)[0] + 40;
        if (blue && runStart < 0)
            runStart = y;
        if (!blue && runStart >= 0) {
            if (y - runStart >= 26 && y - runStart <= 32)
                centres.push_back((runStart + y) / 2);
            runStart = -1;
        }
    }
    return centres;
}

// The rows of text in the rectangle, top to bottom. A row of text is a run of pixel rows holding
// bright (text) pixels, given by where its bright pixels are (the scroll bar beside it is dark).
std::vector<std::vector<bool>> TextRows(const LmfTest::Picture& image, const Lmf::PanelRect& rect)
{
    const int x0 = static_cast<int>(rect.position.x);
    const int x1 = std::min(image.width, static_cast<int>(rect.position.x + rect.size.x));
    const int y1 = std::min(image.height, static_cast<int>(rect.position.y + rect.size.y));
    std::vector<std::vector<bool>> rows;
    bool inRow = false;
    for (int y = static_cast<int>(rect.position.y); y < y1; ++y) {
        std::vector<bool> bright;
        for (int x = x0; x < x1; ++x)
            bright.push_back(std::min({image.At(x, y)[0], image.At(x, y)[1], image.At(x, y)[2]}) > 150);
        const bool text = std::find(bright.begin(), bright.end(), true) != bright.end();
        if (text && !inRow)
            rows.emplace_back();
        if (text)
            rows.back().insert(rows.back().end(), bright.begin(), bright.end());
        inRow = text;
    }
    return rows;
}

// How many rows of text in the rectangle, counted upwards from the last, show exactly what the
// last one shows.
int RepeatsOfLastTextRow(const LmfTest::Picture& image, const Lmf::PanelRect& rect)
{
    const std::vector<std::vector<bool>> rows = TextRows(image, rect);
    int repeats = 0;
    for (auto row = rows.rbegin(); row != rows.rend() && *row == rows.back(); ++row)
        ++repeats;
    return repeats;
}

const json* FindEntity(const json& scene, const std::string& tag)
{
    for (const json& entity : scene)
        if (entity.value("Tag", "") == tag)
            return &entity;
    return nullptr;
}

glm::vec3 Position(const json& entity)
{
    const json& pos = entity.at("Transform").at("Pos");
    return {pos[0].get<float>(), pos[1].get<float>(), pos[2].get<float>()};
}

// The demo's falling crates: every entity with a body that is not static.
std::vector<std::string> FallingBodies(const json& scene)
{
    std::vector<std::string> tags;
    for (const json& entity : scene)
        if (entity.contains("RigidBody") && !entity["RigidBody"].value("IsStatic", true))
            tags.push_back(entity["Tag"]);
    return tags;
}

class DemoRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!display.ok())
            GTEST_SKIP() << "Xvfb is not available";
        ASSERT_TRUE(LmfTest::WriteDemoContent(work.path()));
        quickSave = work.path() / "assets" / "scenes" / "QuickSave.json";
        demoScene = json::parse(LmfTest::ReadFile(quickSave));
        fs::create_directories(ScreenshotFolder());
        // The road measures how much of the view the scene covers, which the ground grid (shown
        // at first) would cover part of in an empty view too.
        work.Write("imgui.ini", "[Gizmos][Options]\nShowGrid=0\n");
        program.emplace(display, work.path());
        ASSERT_TRUE(program->WaitForWindow(60.0)) << program->Output();
    }

    // Sends the input until a quick-save shows its effect; returns that save.
    json RepeatUntilSaved(const std::function<void()>& input, const std::function<bool(const json&)>& effect)
    {
        json saved;
        program->Repeat(input, [&] { return effect(saved = QuickSave()); });
        return saved;
    }

    // Left Control+S, then the file read back.
    std::string SavedText()
    {
        EXPECT_TRUE(program->HoldUntilLogged("Control_L+s", "Scene Saved!")) << program->Output();
        return LmfTest::ReadFile(quickSave);
    }
    json QuickSave() { return json::parse(SavedText()); }

    // Quick-loads the demo with one more entity, tagged tag, whose script has that source.
    void LoadDemoWithScript(const std::string& tag, const std::string& source)
    {
        const std::string path = "assets/scripts/" + tag + ".lua";
        work.Write(path, source);
        json scene = demoScene;
        scene.push_back({{"Tag", tag},
                         {"Transform", {{"Pos", {0, 0, 0}}, {"Rot", {0, 0, 0}}, {"Scl", {1, 1, 1}}}},
                         {"Script", path}});
        std::ofstream(quickSave) << scene.dump(4) << "\n";
        ASSERT_TRUE(program->HoldUntilLogged("Control_L+l", "Scene Loaded!")) << program->Output();
    }

    // Takes a screenshot and returns the number of colours inside the "Scene 3D" image.
    std::size_t SceneColours(const std::string& name)
    {
        const fs::path png = ScreenshotFolder() / name;
        program->Screenshot(png);
        lastShot = LmfTest::LoadPng(png);
        EXPECT_EQ(lastShot.width, static_cast<int>(kWindowSize.x)) << png;
        return DistinctColours(lastShot, layout.SceneImage());
    }
    double SceneCovered() const { return CoveredShare(lastShot, layout.SceneImage()); }

    void Click(glm::vec2 at) { program->Click(static_cast<int>(at.x), static_cast<int>(at.y)); }
    bool ClickUntil(glm::vec2 at, const std::function<bool()>& took)
    {
        return program->ClickUntil(static_cast<int>(at.x), static_cast<int>(at.y), took);
    }

    LmfTest::VirtualDisplay display{static_cast<int>(kWindowSize.x), static_cast<int>(kWindowSize.y)};
    LmfTest::TempDir work;
    std::optional<LmfTest::Program> program;
    Layout layout;
    fs::path quickSave;
    json demoScene;
    LmfTest::Picture lastShot;
};

// A drawn scene has thousands of shades; an empty view is one clear colour.
constexpr std::size_t kDrawnSceneColours = 1000;

float Height(const json& scene, const std::string& tag)
{
    const json* entity = FindEntity(scene, tag);
    return entity ? Position(*entity).y : std::nanf("");
}

TEST_F(DemoRoad, DropModelAddCameraThenPlayAndStopTheDemo)
{
    // 1. The window shows an empty scene (the editor around it has been drawn).
    SceneColours("1-start.png");
    EXPECT_EQ(SceneCovered(), 0.0);

    // 2. Enter "models" and drag the animated character onto the scene view; the model is
    // imported inside the first frame that draws it. Should it not show, both inputs go again:
    // inside "models" the folder's cell holds a file or nothing, and a click there does nothing.
    // The untextured character is a few flat shades of grey, with the gizmo on it.
    const fs::path assets = work.path() / "assets";
    const glm::vec2 models = layout.AssetCell(ListingIndex(assets, "models"));
    const glm::vec2 character = layout.AssetCell(ListingIndex(assets / "models", "character.gltf"));
    const glm::vec2 target = layout.SceneCentre();
    const bool drawn = program->Repeat(
        [&] {
            Click(models);
            program->Drag(static_cast<int>(character.x), static_cast<int>(character.y), static_cast<int>(target.x),
                          static_cast<int>(target.y));
        },
        [&] {
            SceneColours("2-dropped.png");
            return SceneCovered() > 0.005;
        },
        30.0);
    ASSERT_TRUE(drawn) << "the dropped character is not drawn";

    // 3. The new entity is selected, so the inspector shows its sections: "Add Component" is the
    // last of its full-width buttons (the others are indented inside their sections). Its popup
    // opens under the mouse with "Camera" first.
    const auto inspector = layout.Tile(Lmf::Panel::Inspector);
    const int buttonX = static_cast<int>(inspector.position.x + layout.style.WindowPadding.x + 6.0f);
    const std::vector<int> buttons = ButtonCentres(lastShot, buttonX, static_cast<int>(inspector.position.y),
                                                   static_cast<int>(inspector.position.y + inspector.size.y));
    ASSERT_FALSE(buttons.empty()) << "no inspector for the dropped model";
    const glm::vec2 addComponent(buttonX, buttons.back());
    const glm::vec2 cameraItem = addComponent + glm::vec2(30.0f, layout.style.WindowPadding.y + kFontSize / 2.0f + 2.0f);
    json saved;
    const auto hasCamera = [&] {
        saved = QuickSave();
        const json* dropped = FindEntity(saved, "character");
        return dropped && dropped->contains("Camera");
    };
    ASSERT_TRUE(program->Repeat(
        [&] {
            Click(addComponent);
            Click(cameraItem);
        },
        hasCamera))
        << saved.dump(2);
    const json* dropped = FindEntity(saved, "character");
    EXPECT_EQ(dropped->at("Mesh").at("Path"), "assets/models/character.gltf");
    EXPECT_TRUE(dropped->contains("Material"));
    // Dropped at the image's centre, it lands on the editor camera's line of sight (from (0, 2, 10)
    // along -z), 5 units ahead in the empty scene (or on the first copy, had the drag gone twice):
    // where the mouse pointed, not at the origin.
    const glm::vec3 landed = Position(*dropped);
    EXPECT_NEAR(landed.x, 0.0f, 0.05f);
    EXPECT_NEAR(landed.y, 2.0f, 0.05f);
    EXPECT_GT(landed.z, 4.9f);
    EXPECT_LT(landed.z, 10.0f);

    // 4. That save replaced the demo scene; put the generator's copy back and load it.
    std::ofstream(quickSave) << demoScene.dump(4) << "\n";
    ASSERT_TRUE(program->HoldUntilLogged("Control_L+l", "Scene Loaded!")) << program->Output();
    EXPECT_TRUE(LmfTest::WaitUntil([&] { return SceneColours("3-demo-loaded.png") > kDrawnSceneColours; }, 30.0));

    // PLAY: the crates start to fall. What a save writes before PLAY is kept, for STOP.
    const std::string beforePlay = SavedText();
    const std::vector<std::string> crates = FallingBodies(demoScene);
    ASSERT_FALSE(crates.empty());
    const auto anyFell = [&] {
        const json playing = QuickSave();
        return std::any_of(crates.begin(), crates.end(),
                           [&](const std::string& tag) { return Height(playing, tag) < Height(demoScene, tag); });
    };
    ASSERT_TRUE(ClickUntil(layout.PlayButtonCentre(), anyFell)) << "PLAY did not start the demo";

    // They rest once two saves, some frames apart, find every crate where it was.
    json resting = QuickSave();
    const auto atRest = [&] {
        const json next = QuickSave();
        const bool still = std::all_of(crates.begin(), crates.end(), [&](const std::string& tag) {
            return Height(next, tag) == Height(resting, tag);
        });
        resting = next;
        return still;
    };
    ASSERT_TRUE(LmfTest::WaitUntil(atRest, 120.0)) << "the crates never came to rest";
    for (const std::string& tag : crates) {
        const json* crate = FindEntity(resting, tag);
        ASSERT_NE(crate, nullptr) << tag;
        const float y = Position(*crate).y;
        const float halfHeight = crate->at("BoxCollider").at("Size")[1].get<float>() / 2.0f;
        EXPECT_LT(y, Height(demoScene, tag)) << tag << " did not fall";
        // The floor's top face is y = 0; a crate rests on it or on another crate, never inside.
        EXPECT_GE(y - halfHeight, -1e-4f) << tag << " sank into the floor";
    }

    // Only x is compared: the S of Control+S is also the player's walk-back key, so each save
    // in play mode moves the player along z.
    const float playerStart = Position(*FindEntity(resting, "Player")).x;
    json walked;
    const auto playerWalked = [&] {
        walked = QuickSave();
        return Position(*FindEntity(walked, "Player")).x > playerStart + 1.0f;
    };
    ASSERT_TRUE(program->Repeat([&] { program->HoldKeys("d", 1.5); }, playerWalked)) << "D did not move the player";

    // A resting crate may still settle by a hair: a body at rest starts every frame from zero
    // speed, so a gap smaller than one frame's drop refuses the step, and a shorter frame later
    // closes it. The largest such drop, g t^2 for the longest frame t, is the tolerance; the
    // longest frame is taken as twice the mean of a two-second hold of Control+S, which saves in
    // every frame.
    const int savesBefore = program->CountLines("Scene Saved!");
    program->HoldKeys("Control_L+s", 2.0);
    ASSERT_TRUE(program->WaitForOutput("Scene Saved!", 20.0, savesBefore + 1));
    const float longestFrame = 2.0f * 2.0f / static_cast<float>(program->CountLines("Scene Saved!") - savesBefore);
    const float settle = 9.81f * longestFrame * longestFrame + 1e-4f;
    for (const std::string& tag : crates)
        EXPECT_NEAR(Height(walked, tag), Height(resting, tag), settle) << tag << " is not at rest";

    // The play-mode picture comes last: taking it stalls a frame.
    EXPECT_GT(SceneColours("4-playing.png"), kDrawnSceneColours);

    // 5. STOP puts the scene back as PLAY found it and says so: the save is the one from before
    // PLAY, byte for byte. In edit mode nothing moves by itself: a later save matches.
    const auto stopped = [&] { return program->CountLines("Play stopped: scene restored") > 0; };
    ASSERT_TRUE(ClickUntil(layout.PlayButtonCentre(), stopped)) << "STOP did not end play mode";
    EXPECT_EQ(SavedText(), beforePlay);
    EXPECT_EQ(SavedText(), beforePlay) << "something moved in edit mode";
    EXPECT_GT(SceneColours("5-stopped.png"), kDrawnSceneColours);

    // 6. File > Exit ends the program normally (the saves above left nothing unsaved), and it
    // said nothing alarming on the way.
    EXPECT_EQ(program->ExitThroughFileMenu(), 0);
    const std::regex alarming(R"(CRASH|ERR|rror|ailed|\[LUA|annot|ould not|arning)");
    std::istringstream out(program->Output());
    for (std::string line; std::getline(out, line);)
        EXPECT_FALSE(std::regex_search(line, alarming)) << line;
}

// Undo, redo and delete on the real program, then the sky of an environment file.
TEST_F(DemoRoad, UndoRedoDeleteAndTheSkyOfTheEnvironmentFile)
{
    // A menu a click opened is drawn from the frame after the click.
    const auto settle = [&] { program->AwaitFrames(2); };
    const auto count = [](std::size_t n) { return [n](const json& saved) { return saved.size() == n; }; };
    for (std::size_t n = 1; n <= 3; ++n)
        RepeatUntilSaved([&] { Click(layout.CreateEmptyButton()); }, count(n));
    EXPECT_EQ(QuickSave().size(), 3u);

    EXPECT_EQ(RepeatUntilSaved([&] { program->HoldKeys("ctrl+z", 0.3); }, count(2)).size(), 2u);
    EXPECT_EQ(RepeatUntilSaved([&] { program->HoldKeys("ctrl+y", 0.3); }, count(3)).size(), 3u);
    EXPECT_EQ(RepeatUntilSaved(
                  [&] {
                      Click(layout.HierarchyRow(2));
                      settle();
                      program->HoldKeys("Delete", 0.3);
                  },
                  count(2))
                  .size(),
              2u);

    // The menus, for a person to look at: Edit with its shortcuts, a row's context menu.
    Click({66.0f, layout.menuBarHeight / 2.0f});
    settle();
    program->Screenshot(ScreenshotFolder() / "edit-menu.png");
    program->HoldKeys("Escape", 0.3);
    const glm::vec2 row = layout.HierarchyRow(0);
    program->Click(static_cast<int>(row.x), static_cast<int>(row.y), 3);
    settle();
    program->Screenshot(ScreenshotFolder() / "hierarchy-menu.png");
    program->HoldKeys("Escape", 0.3);

    // An empty scene with a red sky: the whole view is red; undo brings the old sky back.
    std::ofstream(quickSave) << "null\n";
    std::ofstream(quickSave.parent_path() / "QuickSave.environment.json")
        << R"({"Ambient": 0.3, "SkyColor": [1, 0, 0], "SkyTexture": "None", "SunColor": [1, 1, 1], "SunDir": [0, -1, 0]})";
    ASSERT_TRUE(program->HoldUntilLogged("Control_L+l", "Scene Loaded!")) << program->Output();
    SceneColours("red-sky.png");
    EXPECT_EQ(SceneCovered(), 0.0);
    const glm::vec2 centre = layout.SceneCentre();
    const unsigned char* pixel = lastShot.At(static_cast<int>(centre.x), static_cast<int>(centre.y));
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_EQ(pixel[2], 0);
    EXPECT_EQ(RepeatUntilSaved([&] { program->HoldKeys("ctrl+z", 0.3); }, count(2)).size(), 2u);
}

} // namespace

namespace {

// A script's words show in the "Console" panel after PLAY, and "File" > "Save" and "Load" do
// what left Control+S and L do, once per click.
TEST_F(DemoRoad, ScriptOutputShowsInTheConsoleAndTheFileMenuSavesAndLoads)
{
    ASSERT_NO_FATAL_FAILURE(
        LoadDemoWithScript("Speaker", "function OnUpdate(dt, x, y, z) print('Lumenword') return x, y, z end\n"));

    // "Clear" empties the console (held keys log once per frame, so the load may have left
    // several equal rows). Playing, the script prints a line per frame, which the panel shows
    // as its last row, once, with a count that grows.
    const Lmf::PanelRect consoleLines = layout.ConsoleLines();
    const fs::path cleared = ScreenshotFolder() / "6-console-cleared.png";
    const auto consoleEmpty = [&] {
        program->Screenshot(cleared);
        return RepeatsOfLastTextRow(LmfTest::LoadPng(cleared), consoleLines) == 0;
    };
    const glm::vec2 clear = layout.ConsoleClearButton();
    ASSERT_TRUE(program->ClickUntil(clear.x, clear.y, consoleEmpty)) << program->Output();
    const std::string word = "[LUA] Lumenword";
    const glm::vec2 play = layout.PlayButtonCentre();
    ASSERT_TRUE(program->ClickUntil(play.x, play.y, [&] { return program->CountLines(word) >= 30; }))
        << program->Output();
    const fs::path playing = ScreenshotFolder() / "7-console-playing.png";
    program->Screenshot(playing);
    const LmfTest::Picture first = LmfTest::LoadPng(playing);
    EXPECT_EQ(RepeatsOfLastTextRow(first, consoleLines), 1);
    const int printed = program->CountLines(word);
    ASSERT_TRUE(program->WaitForOutput(word, 30.0, printed + 30)) << program->Output();
    const fs::path later = ScreenshotFolder() / "7-console-playing-later.png";
    program->Screenshot(later);
    const LmfTest::Picture second = LmfTest::LoadPng(later);
    EXPECT_EQ(RepeatsOfLastTextRow(second, consoleLines), 1);
    ASSERT_FALSE(TextRows(first, consoleLines).empty());
    EXPECT_NE(TextRows(second, consoleLines).back(), TextRows(first, consoleLines).back()); // the count grew
    // STOP has taken effect once the script has printed nothing for a few seconds.
    const auto scriptQuiet = [&] { return !program->WaitForOutput(word, 5.0, program->CountLines(word) + 1); };
    ASSERT_TRUE(program->ClickUntil(play.x, play.y, scriptQuiet)) << program->Output();

    // "File" > "Save" writes the quick-save, once per click.
    fs::remove(quickSave);
    ASSERT_TRUE(program->ChooseFromFileMenu(0, [&] { return program->CountLines("Scene Saved!") > 0; }))
        << program->Output();
    program->Screenshot(ScreenshotFolder() / "8-after-file-save.png");
    const json saved = json::parse(LmfTest::ReadFile(quickSave));
    EXPECT_NE(FindEntity(saved, "Speaker"), nullptr) << saved.dump(2);

    // "File" > "Load" reads it back, once; a later save proves that frames ran after the click.
    const int loads = program->CountLines("Scene Loaded!");
    ASSERT_TRUE(program->ChooseFromFileMenu(1, [&] { return program->CountLines("Scene Loaded!") > loads; }))
        << program->Output();
    const int saves = program->CountLines("Scene Saved!");
    EXPECT_EQ(saves, 1) << program->Output();
    ASSERT_TRUE(program->HoldUntilLogged("Control_L+s", "Scene Saved!")) << program->Output();
    EXPECT_EQ(program->CountLines("Scene Loaded!"), loads + 1) << program->Output();
}

// A script's os.exit ends play mode as STOP does, and only that: the editor goes on with the
// scene as PLAY found it. (The exit code is a failure, so a real exit would show.)
TEST_F(DemoRoad, OsExitFromAScriptEndsPlayModeOnly)
{
    ASSERT_NO_FATAL_FAILURE(LoadDemoWithScript("Quitter", "os.exit(3)\n"));
    const std::string beforePlay = SavedText();

    const glm::vec2 play = layout.PlayButtonCentre();
    const auto stopped = [&] { return program->CountLines("Play stopped: scene restored") > 0; };
    ASSERT_TRUE(program->ClickUntil(play.x, play.y, stopped)) << program->Output();
    // Each PLAY (one per click the program saw) ends in its first frame, with one line of each.
    const int exits = program->CountLines("os.exit: play mode stops");
    EXPECT_GE(exits, 1) << program->Output();
    EXPECT_EQ(program->CountLines("Play stopped: scene restored"), exits) << program->Output();
    EXPECT_EQ(SavedText(), beforePlay);
    EXPECT_EQ(program->ExitThroughFileMenu(), 0);
}

} // namespace
