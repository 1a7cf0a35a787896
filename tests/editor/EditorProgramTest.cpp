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

    program.Click(50, 101); // "Create Empty" in the default layout
    program.HoldKeys("Control_L+s", 0.5);
    ASSERT_TRUE(program.WaitForOutput("Scene Saved!"));
    EXPECT_NE(LmfTest::ReadFile(work.path() / "assets" / "scenes" / "QuickSave.json").find("\"Entity\""),
              std::string::npos);

    program.Click(24, 9);  // "File"
    program.Click(40, 66); // "Exit", below "Save" and "Load"
    EXPECT_EQ(program.WaitForExit(), 0);
}

} // namespace
