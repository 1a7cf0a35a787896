// The real program: the quick-save keys, its console lines, failed start-up and shutting down.

#include <regex>
#include <sstream>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> LinesWith(const std::string& output, const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.find(text) != std::string::npos)
            lines.push_back(line);
    return lines;
}

TEST(Program, QuickSaveAndLoadKeys)
{
    LmfTest::VirtualDisplay display;
    ASSERT_TRUE(display.ok());
    LmfTest::TempDir work;
    LmfTest::Program program(display, work.path());
    ASSERT_TRUE(program.WaitForWindow()) << program.Output();
    const fs::path quickSave = work.path() / "assets" / "scenes" / "QuickSave.json";

    // Nothing saved yet: the load fails, says why, and the program goes on.
    ASSERT_TRUE(program.HoldUntilLogged("Control_L+l", "Scene load failed: ")) << program.Output();
    EXPECT_NE(program.Output().find("QuickSave.json: not found"), std::string::npos) << program.Output();
    EXPECT_EQ(program.Output().find("Scene Loaded!"), std::string::npos);

    // The right Control key does not save. It is sent by keycode: xdotool adds the left
    // Control key to any Control keysym. A failed load afterwards shows that frames ran.
    program.HoldKeys("105+s", 1.0);
    ASSERT_TRUE(program.HoldUntilLogged("Control_L+l", "Scene load failed: ")) << program.Output();
    EXPECT_FALSE(fs::exists(quickSave));

    // Held keys save in every frame, so one hold saves more than once; the folder is created
    // on the way.
    int before = 0;
    const bool savedTwice = program.Repeat(
        [&] {
            before = program.CountLines("Scene Saved!");
            program.HoldKeys("Control_L+s", 1.0);
        },
        [&] { return program.CountLines("Scene Saved!") >= before + 2; });
    ASSERT_TRUE(savedTwice) << program.Output();
    EXPECT_EQ(LmfTest::ReadFile(quickSave), "null\n");
    const std::string output = program.Output();
    EXPECT_EQ(output.find('\x1b'), std::string::npos) << "colour codes in redirected output";
    const std::regex savedLine(R"(\[\d\d:\d\d:\d\d\] Lmf2025: Scene Saved!)");
    for (const std::string& line : LinesWith(output, "Scene Saved!"))
        EXPECT_TRUE(std::regex_match(line, savedLine)) << line;

    ASSERT_TRUE(program.HoldUntilLogged("Control_L+l", "Lmf2025: Scene Loaded!")) << program.Output();

    EXPECT_EQ(program.Terminate(), 0);
    EXPECT_EQ(program.Output().find("CRASH"), std::string::npos) << program.Output();
}

// After "Open Scene...", the save keys write the opened scene and its own environment file,
// never the quick-save.
TEST(Program, OpenedSceneTakesTheSaveKeys)
{
    LmfTest::VirtualDisplay display;
    ASSERT_TRUE(display.ok());
    LmfTest::TempDir work;
    work.Write("assets/scenes/Alpha.json", R"([{"Tag": "Alpha"}])");
    const fs::path zeta = work.Write("assets/scenes/Zeta.json", R"([{"Tag": "Zeta"}])");
    LmfTest::Program program(display, work.path());
    ASSERT_TRUE(program.WaitForWindow()) << program.Output();

    ASSERT_TRUE(program.OpenScene("Zeta.json")) << program.Output();
    ASSERT_TRUE(program.HoldUntilLogged("Control_L+s", "Scene Saved!")) << program.Output();
    EXPECT_TRUE(fs::exists(work.path() / "assets/scenes/Zeta.environment.json"));
    EXPECT_NE(LmfTest::ReadFile(zeta).find("\"Zeta\""), std::string::npos);
    EXPECT_FALSE(fs::exists(work.path() / "assets/scenes/QuickSave.json"));
    EXPECT_FALSE(fs::exists(work.path() / "assets/scenes/Alpha.environment.json"));
    EXPECT_EQ(program.Terminate(), 0);
}

TEST(Program, WithoutDisplayCrashesWithOneLine)
{
    LmfTest::TempDir work;
    const fs::path out = work.path() / "stdout.txt";
    const std::string command = "cd '" + work.path().string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY '" +
                                LmfTest::ExecutablePath().string() + "' > stdout.txt 2> stderr.txt";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 255);
    EXPECT_EQ(LmfTest::ReadFile(out), "CRASH: Failed to init GLFW\n");
}

} // namespace
