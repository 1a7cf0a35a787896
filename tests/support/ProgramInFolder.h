#pragma once
// A fixture for tests that drive the real editor: the program in a working folder of its own
// with an assets/scenes folder, on a display of the main window's size.

#include <filesystem>
#include <optional>

#include "TestSupport.h"

namespace LmfTest {

// A cube from -1 to 1, as an .obj file's text: the box the scene tests place.
inline constexpr const char* kCubeObj = "v -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 -1\n"
                                        "v -1 -1 1\nv 1 -1 1\nv 1 1 1\nv -1 1 1\n"
                                        "f 1 3 2\nf 1 4 3\nf 5 6 7\nf 5 7 8\nf 1 5 8\nf 1 8 4\n"
                                        "f 2 3 7\nf 2 7 6\nf 4 8 7\nf 4 7 3\nf 1 2 6\nf 1 6 5\n";

class ProgramInFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!display.ok())
            GTEST_SKIP() << "Xvfb is not available";
        std::filesystem::create_directories(work.path() / "assets" / "scenes");
    }
    // Starts the program, once the test has written its files.
    void Start()
    {
        program.emplace(display, work.path());
        ASSERT_TRUE(program->WaitForWindow());
    }

    VirtualDisplay display{1600, 900};
    TempDir work;
    std::optional<Program> program;
};

} // namespace LmfTest
