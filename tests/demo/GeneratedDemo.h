#pragma once
// The demo content, generated once per test program into a temporary folder.

#include <filesystem>
#include <string>

#include "support/TestSupport.h"
#include "tools/DemoAssets.h"

namespace LmfTest {

inline const std::filesystem::path& GeneratedDemo()
{
    static const TempDir folder;
    static const Lmf::DemoAssetsReport report = Lmf::GenerateDemoAssets(folder.path() / "assets");
    EXPECT_TRUE(report.failed.empty());
    return folder.path();
}

// A path as the scene and the scripts name it ("assets/..."), inside the generated folder.
inline std::filesystem::path DemoFile(const std::string& assetPath) { return GeneratedDemo() / assetPath; }

} // namespace LmfTest
