// The editor in the real program: create an entity, quick-save it, quit through File > Exit.
#include <filesystem>

#include "support/TestSupport.h"

namespace {

TEST(EditorProgram, CreatedEntityIsSavedAndExitEndsTheProgramCleanly)
{
    LmfTest::VirtualDisplay display(1600, 900);
    if (!display.ok())
        GTEST_SKIP() << "Xvfb is not available";
    LmfTest::TempDir work;
    std::filesystem::create_directories(work.path() / "assets" / "scenes");
    LmfTest::Program program(display, work.path());
    ASSERT_TRUE(program.WaitForWindow());

    const auto saved = work.path() / "assets" / "scenes" / "QuickSave.json";
    const auto entitySaved = [&] {
        return program.HoldUntilLogged("Control_L+s", "Scene Saved!") &&
               LmfTest::ReadFile(saved).find("\"Entity\"") != std::string::npos;
    };
    EXPECT_TRUE(program.ClickUntil(50, 101, entitySaved)) << program.Output(); // "Create Empty"

    EXPECT_EQ(program.ExitThroughFileMenu(), 0);
}

} // namespace
