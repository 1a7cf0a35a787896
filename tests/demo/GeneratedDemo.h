#pragma once
// The demo content as a clone has it after `make run`, made once per test program in a
// temporary folder: the repository's checked-in demo files and the generated ones.

#include <filesystem>
#include <optional>
#include <string>

#include "support/TestSupport.h"
#include "tools/DemoAssets.h"

namespace LmfTest {

// The repository's asset folder, which holds the demo's scenes, prefabs and scripts.
inline std::filesystem::path ShippedAssets() { return std::filesystem::path(LF_SOURCE_DIR) / "assets"; }

inline const std::filesystem::path& GeneratedDemo()
{
    static const TempDir folder;
    static const Lmf::DemoAssetsReport report = Lmf::CopyDemoAssets(ShippedAssets(), folder.path() / "assets");
    EXPECT_TRUE(report.failed.empty());
    return folder.path();
}

// A path as the scene and the scripts name it ("assets/..."), inside that folder.
inline std::filesystem::path DemoFile(const std::string& assetPath) { return GeneratedDemo() / assetPath; }

// The file of a test row: a demo file, which every clone has, or one of the shared
// real assets, which only some clones have.
struct RowFile {
    const char* demo = nullptr;   // "assets/..." in the demo
    const char* shared = nullptr; // a file in ../shared/assets
};

// Where the row's file is, or nothing when it is a shared asset this clone lacks.
inline std::optional<std::filesystem::path> Locate(const RowFile& file)
{
    if (file.demo)
        return DemoFile(file.demo);
    const auto dir = SharedAssetsDir();
    if (!dir || !std::filesystem::exists(*dir / file.shared))
        return std::nullopt;
    return *dir / file.shared;
}

// Skips the row's test with a clear message when its shared asset is absent.
#define LMF_REQUIRE_ROW_FILE(var, file)                                                            \
    const auto var##Found = ::LmfTest::Locate(file);                                               \
    if (!var##Found)                                                                               \
        GTEST_SKIP() << "shared asset " << (file).shared << " not found (../shared/assets is absent)"; \
    const std::filesystem::path var = *var##Found

// Names each row of a parameterised test after the row's `name`.
struct RowName {
    template <typename Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& info) const
    {
        return info.param.name;
    }
};

} // namespace LmfTest
