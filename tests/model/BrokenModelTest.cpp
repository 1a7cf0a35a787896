// Model files that are cut short, mislabelled or empty: the importer says why in one line and
// the model is left empty; nothing crashes.

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>

#include <assimp/Exporter.hpp>
#include <assimp/Importer.hpp>

#include "model/Model.h"
#include "support/TestSupport.h"
#include "tests/demo/GeneratedDemo.h"

namespace {

using Lmf::GpuUpload;
using Lmf::Model;

// A binary glTF whose header promises more bytes than follow, cut inside its JSON chunk.
std::string TruncatedGlb()
{
    const std::string json = R"({"asset":{"version":"2.0"},"meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],)";
    auto word = [](std::uint32_t value) {
        std::string bytes(4, '\0');
        std::memcpy(bytes.data(), &value, 4);
        return bytes;
    };
    return "glTF" + word(2) + word(4096) + word(2048) + word(0x4E4F534A) + json;
}

// One line: the importer's prefix, a reason, a line end.
void ExpectOneImporterLine(const std::string& text)
{
    EXPECT_EQ(text.rfind("ERREUR ASSIMP: ", 0), 0u) << text;
    EXPECT_GT(text.size(), std::string("ERREUR ASSIMP: \n").size()) << text;
    EXPECT_EQ(text.find('\n'), text.size() - 1) << text;
}

TEST(BrokenModel, EachBrokenFileIsReportedAndLeavesTheModelEmpty)
{
    LmfTest::TempDir dir;
    const std::filesystem::path files[] = {
        dir.Write("truncated.glb", TruncatedGlb()),
        dir.Write("notes.fbx", "This is a text file with a model's name.\nIt has no FBX header.\n"),
        dir.Write("empty.obj", ""),
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        LmfTest::StdoutCapture output;
        Model model(file.string(), GpuUpload::Later);
        ExpectOneImporterLine(output.Finish());
        EXPECT_FALSE(model.Imported());
        EXPECT_TRUE(model.Vertices().empty());
        EXPECT_TRUE(model.AnimationNames().empty());
    }
}

// The same model as binary glTF, through Assimp's exporter: the demo writes text glTF.
std::string AsGlb(const std::filesystem::path& gltf, const LmfTest::TempDir& dir)
{
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(gltf.string(), 0);
    EXPECT_NE(scene, nullptr) << importer.GetErrorString();
    const auto glb = dir.path() / "whole.glb";
    Assimp::Exporter exporter;
    EXPECT_EQ(exporter.Export(scene, "glb2", glb.string()), aiReturn_SUCCESS) << exporter.GetErrorString();
    return LmfTest::ReadFile(glb);
}

struct SkinnedGlb {
    const char* name;
    LmfTest::RowFile file;
};

class SkinnedGlbTest : public ::testing::TestWithParam<SkinnedGlb> {};

TEST_P(SkinnedGlbTest, CutAnywhereIsReported)
{
    LMF_REQUIRE_ROW_FILE(path, GetParam().file);
    LmfTest::TempDir dir;
    const std::string bytes = path.extension() == ".glb" ? LmfTest::ReadFile(path) : AsGlb(path, dir);
    ASSERT_TRUE(Model(dir.Write("whole.glb", bytes).string(), GpuUpload::Later).Imported());
    for (const std::size_t length : {std::size_t{12}, std::size_t{20}, bytes.size() / 3, bytes.size() - 1}) {
        SCOPED_TRACE(length);
        const auto cut = dir.Write("cut.glb", bytes.substr(0, length));
        LmfTest::StdoutCapture output;
        Model model(cut.string(), GpuUpload::Later);
        ExpectOneImporterLine(output.Finish());
        EXPECT_FALSE(model.Imported());
    }
}

INSTANTIATE_TEST_SUITE_P(Files, SkinnedGlbTest,
                         ::testing::Values(SkinnedGlb{"DemoCharacter", {"assets/models/character.gltf"}},
                                           SkinnedGlb{"Robot", {nullptr, "robot.glb"}}),
                         LmfTest::RowName());

} // namespace
