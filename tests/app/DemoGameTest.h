#pragma once
// A fixture for the tests that play one of the demo's games on the real program: the demo
// content in the test's own folder, a display the editor's window fits, and a screenshot folder.

#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

#include "DemoContent.h"
#include "support/EditorLayout.h"
#include "support/TestSupport.h"

namespace LmfTest {

class DemoGameTest : public ::testing::Test {
protected:
    explicit DemoGameTest(std::filesystem::path screenshots) : screenshots(std::move(screenshots)) {}

    void SetUp() override
    {
        if (!display.ok())
            GTEST_SKIP() << "Xvfb is not available";
        ASSERT_TRUE(WriteDemoContent(work.path()));
        std::filesystem::create_directories(screenshots);
    }

    VirtualDisplay display{static_cast<int>(kWindowSize.x), static_cast<int>(kWindowSize.y)};
    TempDir work;
    std::optional<Program> program;
    EditorLayout layout;
    const std::filesystem::path screenshots;
};

} // namespace LmfTest
