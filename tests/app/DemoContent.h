#pragma once
// The demo content for the tests that drive the real program, in a test's own folder: the
// repository's checked-in demo files with the real generator's output beside them, and where
// those tests leave their screenshots.

#include <cstdlib>
#include <filesystem>
#include <string>

namespace LmfTest {

// Runs make_demo_assets on folder/assets, copying the checked-in demo there first, so the
// folder looks as a clone's after `make run`; whether it succeeded.
inline bool WriteDemoContent(const std::filesystem::path& folder)
{
    const std::string command = "'" LF_DEMO_GENERATOR "' '" + (folder / "assets").string() + "' '" LF_SOURCE_DIR
                                "/assets' > /dev/null";
    return std::system(command.c_str()) == 0;
}

// A folder beside the build's programs, kept after the run for a person to look at.
inline std::filesystem::path ScreenshotFolder(const std::string& test)
{
    return std::filesystem::path(LF_DEMO_GENERATOR).parent_path() / "screenshots" / test;
}

} // namespace LmfTest
