// A small game on the real program: a ball sent into a wall with SetVelocity reports the
// contact, a script spawns a copy of a crate, destroys another entity and draws a text over the
// play view; a save during play holds the changed world, and STOP puts the edited scene back.

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "DemoContent.h"
#include "support/EditorLayout.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Starts the real program on a virtual display, in a temporary folder holding a generated scene
// and two Lua scripts, and steers it only with key presses and clicks. What happened is read back
// from three sides: lines in the program's output, the scene file it saves, and red pixels in
// screenshots. The test loads the scene, saves it as a baseline, plays, saves again, stops, and
// compares a last save with the baseline. The steps depend on each other, so a failed load, play
// or stop ends the test.
fs::path ScreenshotFolder() { return LmfTest::ScreenshotFolder("script-game"); }

json Transform(float x, float y, float z)
{
    return {{"Pos", {x, y, z}}, {"Rot", {0, 0, 0}}, {"Scl", {1, 1, 1}}};
}

json Body(bool isStatic)
{
    return {{"RigidBody", {{"UseGravity", false}, {"IsStatic", isStatic}}},
            {"BoxCollider", {{"Size", {1, 1, 1}}, {"Offset", {0, 0, 0}}, {"IsTrigger", false}}}};
}

json Entity(const std::string& tag, const json& transform, const json& extra = json::object())
{
    json entity = {{"Tag", tag}, {"Transform", transform}};
    // Adds the top-level keys of extra beside Tag and Transform; a key of the same name would
    // replace the one set here.
    entity.update(extra);
    return entity;
}

constexpr char kBallScript[] = R"(
function OnStart(self) self:SetVelocity(2, 0, 0) end
function OnContactEnter(self, other, tag, nx, ny, nz) print('contact', tag, nx) end
function OnUpdate(dt, x, y, z, self) return x, y, z end
)";

// The print comes last in OnStart, so its line in the output means Spawn and Destroy have already
// been called. DrawText sits in OnUpdate to be repeated on each update, and its colour 1, 0, 0 is
// what RedPixels looks for.
constexpr char kDirectorScript[] = R"(
function OnStart(self)
  Spawn(Find('Crate'), 0, 5, 0)
  Find('Doomed'):Destroy()
  print('world changed')
end
function OnUpdate(dt, x, y, z, self)
  DrawText('GAME OVER', 0.5, 0.5, 96, 1, 0, 0)
  return x, y, z
end
)";

int CountTag(const json& scene, const std::string& tag)
{
    int count = 0;
    // An entity without a Tag counts as having an empty one instead of throwing.
    for (const json& entity : scene)
        count += entity.value("Tag", "") == tag;
    return count;
}

// Pixels of the text's pure red inside a rectangle of the screenshot.
int RedPixels(const LmfTest::Picture& shot, const Lmf::PanelRect& rect)
{
    int count = 0;
    for (int y = static_cast<int>(rect.position.y); y < static_cast<int>(rect.position.y + rect.size.y); ++y)
        for (int x = static_cast<int>(rect.position.x); x < static_cast<int>(rect.position.x + rect.size.x); ++x) {
            const unsigned char* pixel = shot.At(x, y);
            // Strong red only: 255, 0, 0 counts, while a text edge blended to 180, 40, 40 does
            // not.
            count += pixel[0] > 200 && pixel[1] < 60 && pixel[2] < 60;
        }
    return count;
}

json GameScene()
{
    json camera = Entity("Camera", Transform(0, 0, 12));
    camera["Camera"] = {{"Primary", true}, {"FOV", 45}, {"Near", 0.1}, {"Far", 1000}, {"ShowDebug", false}};
    // Ball and wall share y and z and their centres are five units apart, so a velocity along +X
    // leads straight to the contact. Crate and Doomed stand three units below and above that path.
    json ball = Entity("Ball", Transform(-3, 0, 0), Body(false));
    ball["Script"] = "assets/scripts/ball.lua";
    json director = Entity("Director", Transform(0, 0, 0));
    director["Script"] = "assets/scripts/director.lua";
    return {camera, ball, Entity("Wall", Transform(2, 0, 0), Body(true)), Entity("Crate", Transform(0, -3, 0)),
            Entity("Doomed", Transform(0, 3, 0)), director};
}

class ScriptGame : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so program is never used while
        // empty.
        if (!display.ok())
            GTEST_SKIP() << "Xvfb is not available";
        fs::create_directories(ScreenshotFolder());
        work.Write("assets/scripts/ball.lua", kBallScript);
        work.Write("assets/scripts/director.lua", kDirectorScript);
        quickSave = work.Write("assets/scenes/QuickSave.json", GameScene().dump(4));
        // Started only now, because the scene and the scripts must already be in its folder.
        program.emplace(display, work.path());
        ASSERT_TRUE(program->WaitForWindow(60.0)) << program->Output();
    }

    json Saved()
    {
        // EXPECT, not ASSERT, as ASSERT needs a function returning void; after a failure the file
        // is still read as it stands.
        EXPECT_TRUE(program->HoldUntilLogged("Control_L+s", "Scene Saved!")) << program->Output();
        return json::parse(LmfTest::ReadFile(quickSave));
    }

    bool ClickPlayUntil(const std::function<bool()>& took)
    {
        const glm::vec2 play = layout.PlayButtonCentre();
        return program->ClickUntil(static_cast<int>(play.x), static_cast<int>(play.y), took);
    }

    LmfTest::VirtualDisplay display{static_cast<int>(LmfTest::kWindowSize.x),
                                    static_cast<int>(LmfTest::kWindowSize.y)};
    // Members are destroyed in reverse order, so program goes before the folder and the display it
    // was given.
    LmfTest::TempDir work;
    std::optional<LmfTest::Program> program;
    LmfTest::EditorLayout layout;
    fs::path quickSave;
};

TEST_F(ScriptGame, ContactsSpawnDestroyAndTextInPlayAndStopRestoresEverything)
{
    ASSERT_TRUE(program->HoldUntilLogged("Control_L+l", "Scene Loaded!")) << program->Output();
    // The baseline is the program's own save rather than GameScene(), so both sides of the final
    // comparison are written by the same code.
    const json edited = Saved();
    ASSERT_TRUE(ClickPlayUntil([&] { return program->CountLines("[LUA] world changed") > 0; })) << program->Output();

    // The ball rolls two units into the wall: one contact, the normal pointing back at it.
    ASSERT_TRUE(program->WaitForOutput("[LUA] contact[LUA] Wall[LUA] -1.0", 60.0)) << program->Output();

    const json playing = Saved();
    EXPECT_EQ(CountTag(playing, "Crate"), 2) << playing.dump(2);
    EXPECT_EQ(CountTag(playing, "Doomed"), 0) << playing.dump(2);

    // The text is drawn over the play view, every frame, in its red.
    const fs::path shot = ScreenshotFolder() / "1-playing.png";
    const auto textShown = [&] {
        program->Screenshot(shot);
        return RedPixels(LmfTest::LoadPng(shot), layout.SceneImage()) > 500;
    };
    EXPECT_TRUE(LmfTest::WaitUntil(textShown, 30.0)) << shot;

    ASSERT_TRUE(ClickPlayUntil([&] { return program->CountLines("Play stopped: scene restored") > 0; }))
        << program->Output();
    const json stopped = Saved();
    EXPECT_EQ(CountTag(stopped, "Crate"), 1) << stopped.dump(2);
    EXPECT_EQ(CountTag(stopped, "Doomed"), 1) << stopped.dump(2);
    // Compares every value and the order of the entities; the order of keys within an object does
    // not matter.
    EXPECT_EQ(stopped, edited) << stopped.dump(2);
    program->Screenshot(ScreenshotFolder() / "2-stopped.png");
    EXPECT_EQ(RedPixels(LmfTest::LoadPng(ScreenshotFolder() / "2-stopped.png"), layout.SceneImage()), 0);
}

// Scripts that guard their globals with an __index of their own, one raising an error for any
// name not defined (the strict-globals idiom) and one that never returns, and define only
// OnUpdate: the engine's own look-ups pass them by, the game plays and STOP ends it.
TEST_F(ScriptGame, ScriptsThatGuardTheirGlobalsPlay)
{
    work.Write("assets/scripts/ball.lua", R"(
setmetatable(_G, {__index = function(_, k) error("undefined global " .. k, 2) end})
function OnUpdate(dt, x, y, z, self) print('strict') return x, y, z end
)");
    work.Write("assets/scripts/director.lua", R"(
setmetatable(_G, {__index = function() while true do end end})
function OnUpdate(dt, x, y, z, self) print('guarded') return x, y, z end
)");
    ASSERT_TRUE(program->HoldUntilLogged("Control_L+l", "Scene Loaded!")) << program->Output();
    ASSERT_TRUE(ClickPlayUntil([&] { return program->CountLines("[LUA] strict") > 0; })) << program->Output();
    ASSERT_TRUE(program->WaitForOutput("[LUA] guarded", 60.0, 10)) << program->Output();
    ASSERT_TRUE(program->WaitForOutput("[LUA] strict", 60.0, 10)) << program->Output();
    ASSERT_TRUE(ClickPlayUntil([&] { return program->CountLines("Play stopped: scene restored") > 0; }))
        << program->Output();
    EXPECT_EQ(program->CountLines("[LUA RUNTIME]"), 0) << program->Output();
    EXPECT_EQ(program->CountLines("stopped: the script ran longer"), 0) << program->Output();
}

} // namespace
