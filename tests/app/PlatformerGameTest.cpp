// The platformer demo game on the real program: open Platformer.json, PLAY, run right with D
// (the player moves and picks up the first coin, which leaves the scene and raises the count
// drawn in the top left corner), and jump with SPACE; each effect is read back from a Ctrl+S
// save during play or from a screenshot.

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "DemoGameTest.h"
#include "support/EditorLayout.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

fs::path ScreenshotFolder() { return LmfTest::ScreenshotFolder("platformer"); }

constexpr float kFirstCoinX = 3.0f; // on the ground, right of the player's start

const json* FindTag(const json& scene, const std::string& tag)
{
    for (const json& entity : scene)
        if (entity.value("Tag", "") == tag)
            return &entity;
    return nullptr;
}

std::vector<float> CoinXs(const json& scene)
{
    std::vector<float> xs;
    for (const json& entity : scene)
        if (entity.value("Tag", "") == "Coin")
            xs.push_back(entity["Transform"]["Pos"][0].get<float>());
    std::sort(xs.begin(), xs.end()); // a save need not keep the file's order
    return xs;
}

glm::vec3 PlayerPosition(const json& scene)
{
    const json* player = FindTag(scene, "Player");
    EXPECT_NE(player, nullptr) << scene.dump(2);
    if (!player)
        return glm::vec3(0.0f);
    const json& pos = (*player)["Transform"]["Pos"];
    return {pos[0].get<float>(), pos[1].get<float>(), pos[2].get<float>()};
}

// The coin count's pixels: where the screenshot shows the text's gold, inside the top left part
// of the play view where the count is drawn. Row by row, so two counts can be told apart.
std::vector<bool> CountTextMask(const LmfTest::Picture& shot, const Lmf::PanelRect& view)
{
    std::vector<bool> mask;
    if (shot.width == 0)
        return mask;
    const int x0 = static_cast<int>(view.position.x), y0 = static_cast<int>(view.position.y);
    for (int y = y0; y < y0 + static_cast<int>(view.size.y * 0.2f); ++y)
        for (int x = x0; x < x0 + static_cast<int>(view.size.x * 0.4f); ++x) {
            const unsigned char* p = shot.At(x, y);
            mask.push_back(p[0] > 240 && p[1] > 200 && p[1] < 235 && p[2] > 30 && p[2] < 75); // (1, 0.85, 0.2)
        }
    return mask;
}

int Count(const std::vector<bool>& mask) { return static_cast<int>(std::count(mask.begin(), mask.end(), true)); }

class PlatformerGame : public LmfTest::DemoGameTest {
protected:
    PlatformerGame() : DemoGameTest(ScreenshotFolder()) {}

    void StartEditor()
    {
        program.emplace(display, work.path());
        ASSERT_TRUE(program->WaitForWindow(60.0)) << program->Output();
    }

    // Every model, texture and script of the game loaded and ran without a complaint.
    void ExpectNoFaultLines()
    {
        const std::string output = program->Output();
        for (const char* fault : {"Failed to load", "ERREUR", "draws nothing", "[LUA ERR]", "[LUA EXEC ERR]", "[LUA RUNTIME]"})
            EXPECT_EQ(output.find(fault), std::string::npos) << output;
    }

    // In play mode Ctrl+S writes the running scene to QuickSave.json, whatever scene is open.
    json Saved()
    {
        EXPECT_TRUE(program->HoldUntilLogged("Control_L+s", "Scene Saved!")) << program->Output();
        return json::parse(LmfTest::ReadFile(work.path() / "assets" / "scenes" / "QuickSave.json"));
    }

    // The coin count's pixels in a fresh screenshot of the play view, which stays in the build folder.
    std::vector<bool> CountText(const std::string& name, const Lmf::PanelRect& view)
    {
        const fs::path shot = ScreenshotFolder() / name;
        program->Screenshot(shot);
        return CountTextMask(LmfTest::LoadPng(shot), view);
    }

    // Sends the input, then saves, until the save shows its effect; returns that save.
    std::optional<json> RepeatUntilSaved(const std::function<void()>& input, const std::function<bool(const json&)>& effect,
                                         int attempts)
    {
        for (int attempt = 0; attempt < attempts; ++attempt) {
            input();
            if (json saved = Saved(); effect(saved))
                return saved;
        }
        return std::nullopt;
    }
};

TEST_F(PlatformerGame, RunsRightPicksUpTheFirstCoinCountsItAndJumps)
{
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    ASSERT_TRUE(program->OpenScene("Platformer.json")) << program->Output();
    const fs::path levelFile = work.path() / "assets" / "scenes" / "Platformer.json";
    const std::string levelText = LmfTest::ReadFile(levelFile);
    const json level = json::parse(levelText);
    const std::vector<float> coins = CoinXs(level);
    ASSERT_EQ(std::count(coins.begin(), coins.end(), kFirstCoinX), 1) << level.dump(2);

    // PLAY has taken once the count shows: scripts draw only in play mode. Text sizes scale with
    // the view, and "Scene 3D" is about 0.6 of the window's height: the count covers about 0.4
    // of the pixels it covers in the game's own window (below), and so does a change of a digit.
    constexpr int kCountShown = 40;
    constexpr int kDigitChanged = 8;
    std::vector<bool> countBefore;
    const glm::vec2 play = layout.PlayButtonCentre();
    ASSERT_TRUE(program->ClickUntil(static_cast<int>(play.x), static_cast<int>(play.y), [&] {
        countBefore = CountText("1-start.png", layout.SceneImage());
        return Count(countBefore) > kCountShown;
    })) << program->Output();

    const json resting = Saved();
    const glm::vec3 start = PlayerPosition(resting);
    EXPECT_EQ(CoinXs(resting), coins);

    // D runs right: the first save after a hold shows the player further right.
    const auto holdD = [&] { program->HoldKeys("d", 0.4); };
    const auto ranRight = RepeatUntilSaved(holdD, [&](const json& s) { return PlayerPosition(s).x > start.x + 0.5f; }, 5);
    ASSERT_TRUE(ranRight) << program->Output();

    // Running on reaches the first coin: it is gone, the others stay, and the count changed.
    const auto coinGone = [&](const json& s) {
        const std::vector<float> left = CoinXs(s);
        return std::find(left.begin(), left.end(), kFirstCoinX) == left.end();
    };
    const auto collected = coinGone(*ranRight) ? ranRight : RepeatUntilSaved(holdD, coinGone, 8);
    ASSERT_TRUE(collected) << program->Output();
    EXPECT_EQ(CoinXs(*collected).size(), coins.size() - 1) << collected->dump(2);
    const std::vector<bool> countAfter = CountText("2-coin.png", layout.SceneImage());
    EXPECT_GT(Count(countAfter), kCountShown);
    ASSERT_EQ(countAfter.size(), countBefore.size());
    int changed = 0;
    for (std::size_t i = 0; i < countAfter.size(); ++i)
        changed += countAfter[i] != countBefore[i];
    EXPECT_GT(changed, kDigitChanged) << "the count drawn did not change: " << ScreenshotFolder();

    // SPACE jumps from the ground: a save during the jump shows the player above where it rested.
    const json landed = Saved();
    const float rest = PlayerPosition(landed).y;
    const auto jumped = RepeatUntilSaved([&] { program->HoldKeys("space", 0.3); },
                                         [&](const json& s) { return PlayerPosition(s).y > rest + 0.3f; }, 6);
    EXPECT_TRUE(jumped) << program->Output();
    program->Screenshot(ScreenshotFolder() / "3-jump.png");
    EXPECT_EQ(LmfTest::ReadFile(levelFile), levelText); // play-mode saves never go over the open scene
    ExpectNoFaultLines();
}

// Handed over without the editor: the game fills the window, draws its count, and Escape ends it.
TEST_F(PlatformerGame, PlaysWithoutTheEditorAndEndsOnEscape)
{
    program.emplace(display, work.path(), std::vector<std::string>{"--play", "assets/scenes/Platformer.json"});
    const Lmf::PanelRect window{{0.0f, 0.0f}, LmfTest::kWindowSize};
    ASSERT_TRUE(LmfTest::WaitUntil([&] { return Count(CountText("4-play.png", window)) > 100; }, 60.0))
        << program->Output();
    std::optional<int> status;
    ASSERT_TRUE(program->Repeat([&] { program->HoldKeys("Escape", 0.5); },
                                [&] { return (status = program->WaitForExit(0.0)).has_value(); }))
        << program->Output();
    EXPECT_EQ(*status, 0);
    ExpectNoFaultLines();
}

} // namespace
