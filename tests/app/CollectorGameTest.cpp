// Collector, the demo's top-down game, on the real program as a person plays it: opened through
// "File" > "Open Scene...", played with PLAY and the keys, and read back from left Control+S
// saves during play (in play mode they write QuickSave.json). Control+S also holds S, which
// pushes the player into the south wall it starts against, so it never moves the player.

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "DemoGameTest.h"
#include "support/EditorLayout.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

fs::path ScreenshotFolder() { return LmfTest::ScreenshotFolder("collector"); }

glm::vec3 Position(const json& entity)
{
    const json& pos = entity.at("Transform").at("Pos");
    return {pos[0].get<float>(), pos[1].get<float>(), pos[2].get<float>()};
}

// In order of x: a save lists the entities in an order of its own.
std::vector<glm::vec3> Positions(const json& scene, const std::string& tag)
{
    std::vector<glm::vec3> found;
    for (const json& entity : scene)
        if (entity.value("Tag", "") == tag)
            found.push_back(Position(entity));
    std::sort(found.begin(), found.end(), [](glm::vec3 a, glm::vec3 b) { return a.x < b.x; });
    return found;
}

// A gem lies at `place` (it bobs up and down, so only x and z are compared).
bool GemAt(const json& scene, glm::vec3 place)
{
    for (const glm::vec3& gem : Positions(scene, "Gem"))
        if (std::abs(gem.x - place.x) < 1e-3f && std::abs(gem.z - place.z) < 1e-3f)
            return true;
    return false;
}

// Pixels inside a band of the play view (its top `from` to `to`, as fractions of its height)
// that pass `colour`.
int PixelsIn(const fs::path& png, const Lmf::PanelRect& view, float from, float to,
             const std::function<bool(const unsigned char*)>& colour)
{
    const LmfTest::Picture shot = LmfTest::LoadPng(png);
    int count = 0;
    const int x0 = static_cast<int>(view.position.x), x1 = static_cast<int>(view.position.x + view.size.x);
    const int y0 = static_cast<int>(view.position.y + from * view.size.y);
    const int y1 = static_cast<int>(view.position.y + to * view.size.y);
    for (int y = y0; y < y1 && y < shot.height; ++y)
        for (int x = x0; x < x1 && x < shot.width; ++x)
            count += colour(shot.At(x, y));
    return count;
}

// The score's and the timer's yellow (1, 0.85, 0.1), or the darker shades of it that the scaled
// font's edges blend to; nothing in the arena has that hue.
bool Yellow(const unsigned char* p) { return p[0] > 150 && p[1] > 0.75 * p[0] && p[1] < 0.95 * p[0] && p[2] < 0.35 * p[0]; }
// "Press R to play again": white, and light greys at the scaled glyphs' edges. The cubes' eyes
// are the only other white, and small.
bool LightGrey(const unsigned char* p)
{
    const auto [low, high] = std::minmax({p[0], p[1], p[2]});
    return low > 170 && high - low < 25;
}

class CollectorGame : public LmfTest::DemoGameTest {
protected:
    CollectorGame() : DemoGameTest(ScreenshotFolder()) {}

    void SetUp() override
    {
        DemoGameTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        scene = json::parse(LmfTest::ReadFile(work.path() / "assets/scenes/Collector.json"));
        program.emplace(display, work.path());
        ASSERT_TRUE(program->WaitForWindow(60.0)) << program->Output();
    }

    json Saved()
    {
        EXPECT_TRUE(program->HoldUntilLogged("Control_L+s", "Scene Saved!")) << program->Output();
        return json::parse(LmfTest::ReadFile(work.path() / "assets/scenes/QuickSave.json"));
    }

    // Saves until a save shows what `effect` looks for; returns that save.
    json SavedOnce(const std::function<bool(const json&)>& effect, double seconds = 30.0)
    {
        json saved;
        EXPECT_TRUE(LmfTest::WaitUntil([&] { return effect(saved = Saved()); }, seconds)) << saved.dump(2);
        return saved;
    }

    fs::path Shot(const std::string& name)
    {
        const fs::path png = ScreenshotFolder() / name;
        program->Screenshot(png);
        return png;
    }

    int Logged(const std::string& text) const { return program->CountLines(text); }

    json scene;
};

TEST_F(CollectorGame, GemsSpawnAndAreCollectedOnScreenScoreAndACatchEndsTheRoundUntilR)
{
    const std::string started = "[LUA] Collector: collect the gems";
    ASSERT_TRUE(program->OpenScene("Collector.json")) << program->Output();
    const glm::vec2 play = layout.PlayButtonCentre();
    ASSERT_TRUE(program->ClickUntil(play.x, play.y, [&] { return Logged(started) > 0; })) << program->Output();

    // The first gem appears two seconds in, on the player's row to its right. Nothing has moved
    // the player along x, and the enemies sleep in their corners until the first gem is taken.
    const glm::vec3 start = Positions(scene, "Player").at(0);
    const std::vector<glm::vec3> corners = Positions(scene, "Enemy");
    const json withGem = SavedOnce([](const json& saved) { return !Positions(saved, "Gem").empty(); });
    ASSERT_EQ(Positions(withGem, "Gem").size(), 1u) << withGem.dump(2);
    const glm::vec3 gem = Positions(withGem, "Gem").at(0);
    const glm::vec3 waiting = Positions(withGem, "Player").at(0);
    EXPECT_EQ(waiting.x, start.x);
    EXPECT_NEAR(gem.z, waiting.z, 0.5f);
    EXPECT_GT(gem.x, waiting.x + 1.0f);
    EXPECT_EQ(Positions(withGem, "Enemy"), corners);

    // D walks the player right, through the gem: it is collected and the score goes up.
    json walked;
    const auto collected = [&] {
        walked = Saved();
        return !GemAt(walked, gem);
    };
    ASSERT_TRUE(program->Repeat([&] { program->HoldKeys("d", 0.6); }, collected)) << walked.dump(2);
    EXPECT_GT(Positions(walked, "Player").at(0).x, start.x + 1.0f);
    EXPECT_GE(Logged("[LUA] Gem collected, score 1"), 1) << program->Output();

    // Now the enemies come for the player.
    SavedOnce([&](const json& saved) {
        const glm::vec3 player = Positions(saved, "Player").at(0);
        const std::vector<glm::vec3> enemies = Positions(saved, "Enemy");
        if (enemies.size() != corners.size())
            return false;
        for (std::size_t i = 0; i < corners.size(); ++i)
            if (glm::distance(enemies[i], player) > glm::distance(corners[i], player) - 0.1f)
                return false;
        return true;
    });

    // The score and the time left are drawn at the top of the play view in yellow.
    const Lmf::PanelRect view = layout.SceneImage();
    EXPECT_GT(PixelsIn(Shot("1-playing.png"), view, 0.0f, 0.15f, Yellow), 500);

    // Up the arena, into the enemies' way: they catch the player, the round ends and says so.
    ASSERT_TRUE(program->Repeat([&] { program->HoldKeys("w", 1.0); }, [&] { return Logged("GAME OVER: caught") > 0; },
                                30.0))
        << program->Output();
    const auto overShown = [&] { return PixelsIn(Shot("2-game-over.png"), view, 0.5f, 0.62f, LightGrey) > 600; };
    EXPECT_TRUE(LmfTest::WaitUntil(overShown, 20.0));

    // R starts the round again: the scene as PLAY found it, without gems, the player at its start.
    ASSERT_TRUE(program->Repeat([&] { program->HoldKeys("r", 0.3); }, [&] { return Logged(started) > 1; }))
        << program->Output();
    const json restarted = Saved();
    EXPECT_EQ(Positions(restarted, "Player").at(0).x, start.x);
    for (const glm::vec3& left : Positions(restarted, "Gem")) // at most the new round's first gem
        EXPECT_TRUE(std::abs(left.x - gem.x) < 1e-3f && std::abs(left.z - gem.z) < 1e-3f) << restarted.dump(2);
    Shot("3-restarted.png");
}

} // namespace
