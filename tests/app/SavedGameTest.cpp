// A game played twice with --play on the real program: its scripts read a parameter given in the
// scene file, aim a camera with LookAt, wait with After and keep a count with SaveData; the
// second run reads what the first saved, from the data folder and not from the game's assets.

#include <cstdlib>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "support/TestSupport.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr char kCameraScript[] = R"(
local function R(v) return math.floor(v * 1000 + 0.5) / 1000 end
function OnStart(self)
  self:LookAt(0, 0, 0)
  local fx, fy, fz = self:GetForward()
  print('forward', R(fx), R(fy), R(fz))
end
)";

constexpr char kCounterScript[] = R"(
function OnStart(self)
  local saved = LoadData('progress')
  print('loaded', saved and saved.runs or 'nothing')
  local runs = (saved and saved.runs or 0) + self.params.step
  After(0.25, function()
    SaveData('progress', {runs = runs})
    print('saved', runs)
    os.exit()
  end)
end
)";

// The game in the folder "Breakout" of work, which names its saved data.
void WriteGame(const LmfTest::TempDir& work)
{
    const json transform = {{"Pos", {0, 5, 10}}, {"Rot", {0, 0, 0}}, {"Scl", {1, 1, 1}}};
    const json scene = json::array({
        {{"Tag", "Camera"},
         {"Transform", transform},
         {"Camera", {{"FOV", 45}, {"Far", 100}, {"Near", 0.1}, {"Primary", true}}},
         {"Script", "assets/scripts/camera.lua"}},
        {{"Tag", "Counter"},
         {"Transform", transform},
         {"Script", "assets/scripts/counter.lua"},
         {"ScriptParams", {{"step", 5}}}},
    });
    work.Write("Breakout/assets/scenes/Game.json", scene.dump(4));
    work.Write("Breakout/assets/scripts/camera.lua", kCameraScript);
    work.Write("Breakout/assets/scripts/counter.lua", kCounterScript);
}

TEST(SavedGame, TheSecondRunReadsWhatTheFirstSaved)
{
    LmfTest::VirtualDisplay display;
    ASSERT_TRUE(display.ok());
    LmfTest::TempDir work;
    LmfTest::TempDir data;
    const std::optional<std::string> before =
        std::getenv("XDG_DATA_HOME") ? std::optional<std::string>(std::getenv("XDG_DATA_HOME")) : std::nullopt;
    setenv("XDG_DATA_HOME", data.path().c_str(), 1); // the programs started below inherit it
    const fs::path game = work.path() / "Breakout";
    WriteGame(work);

    const struct {
        const char* loaded;
        const char* saved;
    } runs[] = {{"[LUA] loaded[LUA] nothing", "[LUA] saved[LUA] 5"}, {"[LUA] loaded[LUA] 5", "[LUA] saved[LUA] 10"}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.saved);
        LmfTest::Program program(display, game, {"--play", "assets/scenes/Game.json"});
        // The game ends itself (os.exit) once it has saved.
        const std::optional<int> status = program.WaitForExit(120.0);
        ASSERT_TRUE(status) << program.Output();
        EXPECT_EQ(*status, 0) << program.Output();
        const std::string output = program.Output();
        EXPECT_NE(output.find(run.loaded), std::string::npos) << output;
        EXPECT_NE(output.find(run.saved), std::string::npos) << output;
        EXPECT_NE(output.find("[LUA] forward[LUA] 0.0[LUA] -0.447[LUA] -0.894"), std::string::npos) << output;
        // The one line os.exit leaves, and no error.
        EXPECT_EQ(program.CountLines("[LUA RUNTIME]"), 1) << output;
        EXPECT_EQ(program.CountLines("[LUA RUNTIME] assets/scripts/counter.lua:9: os.exit: play mode stops"), 1)
            << output;
    }
    EXPECT_EQ(LmfTest::ReadFile(data.path() / "lumenforge" / "Breakout" / "progress.json"), "{\"runs\":10}\n");
    for (const auto& entry : fs::recursive_directory_iterator(game))
        EXPECT_NE(entry.path().filename(), "progress.json") << entry.path();
    before ? setenv("XDG_DATA_HOME", before->c_str(), 1) : unsetenv("XDG_DATA_HOME");
}

} // namespace
