// The demo's Pong on the real program, as a player meets it: opened with File > Open Scene...
// and PLAY in the editor (the score drawn over the play view, W moving the left paddle, the ball
// on its way, a point, R for a new game), and handed over with --play, ended by Escape.

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "DemoGameTest.h"
#include "support/EditorLayout.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr char kNewGame[] = "[LUA] New game: first to 5 points wins";
constexpr char kPoint[] = "[LUA] Point for ";

fs::path ScreenshotFolder() { return LmfTest::ScreenshotFolder("pong"); }

glm::vec3 PositionOf(const json& scene, const std::string& tag)
{
    for (const json& entity : scene)
        if (entity.value("Tag", "") == tag) {
            const json& p = entity["Transform"]["Pos"];
            return {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
        }
    ADD_FAILURE() << "no " << tag << " in " << scene.dump(2);
    return glm::vec3(0.0f);
}

// Pixels of the score's yellow in the top band of the play view, where the score is drawn.
int ScorePixels(const LmfTest::Picture& shot, const Lmf::PanelRect& view)
{
    int count = 0;
    const int bottom = static_cast<int>(view.position.y + view.size.y * 0.16f);
    for (int y = static_cast<int>(view.position.y); y < bottom && y < shot.height; ++y)
        for (int x = static_cast<int>(view.position.x); x < static_cast<int>(view.position.x + view.size.x); ++x) {
            const unsigned char* pixel = shot.At(x, y);
            count += pixel[0] > 200 && pixel[1] > 160 && pixel[1] < 240 && pixel[2] < 100;
        }
    return count;
}

class PongGame : public LmfTest::DemoGameTest {
protected:
    PongGame() : DemoGameTest(ScreenshotFolder()) {}

    // A save during play (always to QuickSave.json), read back. `held` keys go down before the
    // save keys and up after them: in play mode the game sees the S of Control+S as well.
    json SavedHolding(const std::string& held = "")
    {
        EXPECT_TRUE(program->HoldUntilLogged(held + "Control_L+s", "Scene Saved!")) << program->Output();
        return json::parse(LmfTest::ReadFile(work.path() / "assets/scenes/QuickSave.json"));
    }

    bool ScoreShown(const std::string& name)
    {
        const fs::path shot = ScreenshotFolder() / name;
        program->Screenshot(shot);
        return ScorePixels(LmfTest::LoadPng(shot), layout.SceneImage()) > 200;
    }
};

TEST_F(PongGame, OpenedAndPlayedInTheEditorTheScoreShowsWMovesTheLeftPaddleTheBallPlaysAndRRestarts)
{
    program.emplace(display, work.path());
    ASSERT_TRUE(program->WaitForWindow(60.0)) << program->Output();
    ASSERT_TRUE(program->OpenScene("Pong.json")) << program->Output();
    EXPECT_FALSE(ScoreShown("1-edit.png")) << "the score is drawn in play mode only";

    const glm::vec2 play = layout.PlayButtonCentre();
    ASSERT_TRUE(program->ClickUntil(static_cast<int>(play.x), static_cast<int>(play.y),
                                    [&] { return program->CountLines(kNewGame) > 0; }))
        << program->Output();
    EXPECT_TRUE(LmfTest::WaitUntil([&] { return ScoreShown("2-playing.png"); }, 30.0));

    const json first = SavedHolding();
    json later;
    ASSERT_TRUE(program->Repeat([&] { program->HoldKeys("w", 1.0); },
                                [&] {
                                    later = SavedHolding("w+");
                                    return PositionOf(later, "Left Paddle").y > PositionOf(first, "Left Paddle").y + 1.0f;
                                }))
        << later.dump(2);
    EXPECT_EQ(PositionOf(later, "Left Paddle").x, PositionOf(first, "Left Paddle").x);
    EXPECT_EQ(PositionOf(later, "Right Paddle"), PositionOf(first, "Right Paddle"));

    const glm::vec3 ballBefore = PositionOf(later, "Ball");
    EXPECT_TRUE(LmfTest::WaitUntil([&] { return PositionOf(SavedHolding("w+"), "Ball") != ballBefore; }, 30.0))
        << "the ball never moved from " << ballBefore.x << ", " << ballBefore.y;

    // The right paddle stands still in the middle: a point comes soon, one way or the other.
    EXPECT_TRUE(program->WaitForOutput(kPoint, 60.0)) << program->Output();

    ASSERT_TRUE(program->Repeat([&] { program->HoldKeys("r", 0.5); },
                                [&] { return program->CountLines(kNewGame) == 2; }))
        << program->Output();
    EXPECT_EQ(program->Output().find("[LUA RUNTIME]"), std::string::npos) << program->Output();
}

// Started from another folder, as a friend given the game folder would: its files are found
// from the scene's own folder.
TEST_F(PongGame, PlayedWithoutTheEditorFromAnotherFolderItScoresAndEndsOnEscape)
{
    LmfTest::TempDir elsewhere;
    program.emplace(display, elsewhere.path(),
                    std::vector<std::string>{"--play", (work.path() / "assets/scenes/Pong.json").string()});
    // Nobody moves a paddle: the left player misses the first serve.
    ASSERT_TRUE(program->WaitForOutput("[LUA] Point for right: 0 - 1", 60.0)) << program->Output();
    EXPECT_EQ(program->Output().find("cannot open"), std::string::npos) << program->Output();
    program->Screenshot(ScreenshotFolder() / "3-play-command.png");

    std::optional<int> status;
    ASSERT_TRUE(program->Repeat([&] { program->HoldKeys("Escape", 0.5); },
                                [&] { return (status = program->WaitForExit(0.0)).has_value(); }))
        << program->Output();
    EXPECT_EQ(*status, 0);
}

} // namespace
