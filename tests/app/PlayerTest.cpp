// "--play": a scene played without the editor, ended by Escape; the scenes it refuses; and the
// command line the editor accepts.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "scene/Components.h"
#include "scene/SceneFile.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using namespace Lmf;

namespace {

// Checks the command-line parser directly, then starts the real program with --play on games
// written into a temporary folder and judges it by its output, its exit status and the files it
// leaves. Those tests share one order: open the virtual display, write scene and scripts, then
// start the program in that folder, since the scene and script paths are relative to it.
// WriteTickingGame supplies the game for two of them, with or without a camera; the stall test
// builds its own because it needs a floor and a falling body.
TEST(CommandLine, NothingStartsTheEditorPlayNamesASceneAnythingElseIsRefused)
{
    EXPECT_EQ(ParseCommandLine({}).playScene, std::nullopt);
    EXPECT_TRUE(ParseCommandLine({}).error.empty());
    EXPECT_EQ(ParseCommandLine({"--play", "assets/scenes/Pong.json"}).playScene, "assets/scenes/Pong.json");
    // In turn: no path after --play, an empty path, an unknown option, a path without --play, and
    // one argument too many.
    for (const std::vector<std::string>& refused :
         std::vector<std::vector<std::string>>{{"--play"}, {"--play", ""}, {"--edit"}, {"Pong.json"},
                                               {"--play", "a.json", "b.json"}}) {
        const CommandLine line = ParseCommandLine(refused);
        EXPECT_EQ(line.playScene, std::nullopt);
        EXPECT_EQ(line.error, kUsage);
    }
}

// A scene with a camera and an entity whose script prints a line every frame.
void WriteTickingGame(const fs::path& folder, bool withCamera)
{
    Scene scene;
    // Without the camera the scene is otherwise complete, so a refusal can only come from the
    // camera's absence.
    if (withCamera) {
        const EntityHandle camera = scene.create();
        scene.emplace<TagComponent>(camera, "Camera");
        scene.emplace<TransformComponent>(camera);
        scene.emplace<CameraComponent>(camera);
    }
    const EntityHandle ticker = scene.create();
    scene.emplace<TagComponent>(ticker, "Ticker");
    scene.emplace<TransformComponent>(ticker);
    scene.emplace<ScriptComponent>(ticker).path = "assets/scripts/tick.lua";
    fs::create_directories(folder / "assets" / "scripts");
    // The unnamed stream closes at the end of this statement, so the script is fully on disk
    // before a program starts. An ofstream creates no folders, hence the call before it.
    std::ofstream(folder / "assets" / "scripts" / "tick.lua")
        << "function OnUpdate(dt, x, y, z) print('tick') return x, y, z end\n";
    ASSERT_TRUE(SaveScene(scene, (folder / "assets" / "scenes" / "Game.json").string()).ok);
}

TEST(Player, PlaysTheSceneWithoutWritingAnyFileAndEndsOnEscapeWithStatusZero)
{
    LmfTest::VirtualDisplay display;
    ASSERT_TRUE(display.ok());
    LmfTest::TempDir work;
    WriteTickingGame(work.path(), true);
    LmfTest::Program program(display, work.path(), {"--play", "assets/scenes/Game.json"});
    // The game shows only its sky, too few colours for WaitForWindow: its script shows it runs.
    ASSERT_TRUE(program.WaitForOutput("[LUA] tick", 60.0)) << program.Output();

    // The quick-save keys do nothing: frames run on while they are held, and no file appears.
    const int ticks = program.CountLines("[LUA] tick");
    program.HoldKeys("Control_L+s", 1.0);
    // Asking for five lines more than were counted before the hold keeps earlier ticks from
    // meeting the wait: with 12 counted, it needs 17.
    ASSERT_TRUE(program.WaitForOutput("[LUA] tick", 20.0, ticks + 5)) << program.Output();
    EXPECT_FALSE(fs::exists(work.path() / "assets" / "scenes" / "QuickSave.json"));
    EXPECT_EQ(program.Output().find("Scene Saved!"), std::string::npos);

    std::optional<int> status;
    // The condition stores each poll's result in status, so once Repeat succeeds status holds the
    // exit code read below.
    ASSERT_TRUE(program.Repeat([&] { program.HoldKeys("Escape", 0.5); },
                               [&] { return (status = program.WaitForExit(0.0)).has_value(); }))
        << program.Output();
    EXPECT_EQ(*status, 0);
    EXPECT_FALSE(fs::exists(work.path() / "imgui.ini")) << "playing a game wrote the editor layout";
}

// A script stalls one frame for 0.7 s: the next step is one long move, and the player standing
// on a floor thinner than that move's fall stays on it.
TEST(Player, AStalledFrameDoesNotDropThePlayerThroughAThinFloor)
{
    LmfTest::VirtualDisplay display;
    ASSERT_TRUE(display.ok());
    LmfTest::TempDir work;
    Scene scene;
    const EntityHandle camera = scene.create();
    scene.emplace<TagComponent>(camera, "Camera");
    scene.emplace<TransformComponent>(camera, glm::vec3(0, 1, 8));
    scene.emplace<CameraComponent>(camera);
    const EntityHandle floor = scene.create();
    scene.emplace<TagComponent>(floor, "Floor");
    scene.emplace<TransformComponent>(floor);
    // Centred on y = 0 and 0.2 thick, the floor has its top at 0.1. A free fall of 0.7 s at 9.81
    // covers about 2.4, twelve times that thickness.
    scene.emplace<BoxColliderComponent>(floor, glm::vec3(10, 0.2f, 10));
    const EntityHandle player = scene.create();
    scene.emplace<TagComponent>(player, "Player");
    // A box 1 high centred at 0.6 has its underside at 0.1, exactly on the floor's top.
    scene.emplace<TransformComponent>(player, glm::vec3(0, 0.6f, 0));
    scene.emplace<RigidBodyComponent>(player);
    scene.emplace<BoxColliderComponent>(player);
    scene.emplace<ScriptComponent>(player).path = "assets/scripts/stall.lua";
    fs::create_directories(work.path() / "assets" / "scripts");
    // Frame 10 spins without printing, so the long dt arrives with frame 11, the first one
    // printed. os.clock counts processor time, which a busy loop uses up and a sleep would not.
    std::ofstream(work.path() / "assets" / "scripts" / "stall.lua") << R"(
function OnUpdate(dt, x, y, z, self)
  self.frames = (self.frames or 0) + 1
  if self.frames > 10 then
    print(string.format('frame %d dt %.3f y %.4f %s', self.frames, dt, y, self:IsOnFloor() and 'floor' or 'air'))
  end
  if self.frames == 10 then
    local t = os.clock()
    while os.clock() - t < 0.7 do end
  end
  return x, y, z
end
)";
    ASSERT_TRUE(SaveScene(scene, (work.path() / "assets" / "scenes" / "Game.json").string()).ok);
    LmfTest::Program program(display, work.path(), {"--play", "assets/scenes/Game.json"});
    ASSERT_TRUE(program.WaitForOutput("[LUA] frame 40 ", 120.0)) << program.Output();

    std::istringstream lines(program.Output());
    std::string line;
    float longest = 0.0f;
    std::string last;
    while (std::getline(lines, line)) {
        int frame = 0;
        float dt = 0.0f;
        float y = 0.0f;
        char where[8] = {};
        const auto at = line.find("[LUA] frame ");
        // The search result is tested first, as npos must not be added to the pointer. Lines that
        // don't yield all four values are skipped, and %7s leaves room for the terminator in
        // where[8].
        if (at == std::string::npos ||
            std::sscanf(line.c_str() + at, "[LUA] frame %d dt %f y %f %7s", &frame, &dt, &y, where) != 4)
            continue;
        longest = std::max(longest, dt);
        // The script prints y to four decimals, so 0.59996 arrives as 0.6000 and still passes.
        EXPECT_GE(y, 0.6f) << line;
        EXPECT_LT(y, 0.7f) << line;
        last = where;
    }
    // Proves that the stall reached a step; otherwise the height checks would show nothing. It
    // also fails if no line was parsed, since longest then stays 0.
    EXPECT_GE(longest, 0.69f) << "no frame stalled: " << program.Output();
    EXPECT_EQ(last, "floor") << program.Output();
}

TEST(Player, ASceneItCannotPlayEndsWithOneLineAndAFailureStatus)
{
    LmfTest::VirtualDisplay display;
    ASSERT_TRUE(display.ok());
    LmfTest::TempDir work;
    WriteTickingGame(work.path(), false);
    // Opening a FIFO no one writes to would wait for ever.
    ASSERT_EQ(::mkfifo((work.path() / "assets" / "scenes" / "Pipe.json").c_str(), 0600), 0);
    // A scene that can't be played ends with status 1, a bad command line with 2. The missing
    // file's expected text stops at the colon, leaving the reason open.
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        const char* line;
        int status;
    } cases[] = {
        {"no camera", {"--play", "assets/scenes/Game.json"}, "Cannot play assets/scenes/Game.json: the scene has no camera", 1},
        {"missing", {"--play", "assets/scenes/Missing.json"}, "Cannot play assets/scenes/Missing.json: ", 1},
        {"a pipe", {"--play", "assets/scenes/Pipe.json"},
         "Cannot play assets/scenes/Pipe.json: assets/scenes/Pipe.json: cannot be read: not a regular file", 1},
        {"unknown argument", {"--edit"}, kUsage, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LmfTest::Program program(display, work.path(), c.arguments);
        const std::optional<int> status = program.WaitForExit(60.0);
        // No status means the program was still running after 60 s, as it would be if it blocked
        // on the pipe. The failure ends the whole test, so later cases don't run.
        ASSERT_TRUE(status.has_value());
        EXPECT_EQ(*status, c.status);
        const std::string output = program.Output();
        EXPECT_NE(output.find(c.line), std::string::npos) << output;
        EXPECT_EQ(program.CountLines(c.line), 1) << output;
        EXPECT_EQ(output.find("CRASH"), std::string::npos) << output;
        // The scene without a camera still has its ticking script, so a single tick here would
        // mean that frames ran before the refusal.
        EXPECT_EQ(output.find("[LUA]"), std::string::npos) << "the game ran: " << output;
    }
}

} // namespace
