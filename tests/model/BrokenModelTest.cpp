// Model files that are cut short, mislabelled, empty or hold a scene that cannot be walked: the
// importer says why in one line and the model is left empty; nothing crashes.

#include <cstdint>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

#include <assimp/Exporter.hpp>
#include <assimp/Importer.hpp>

#include "model/Model.h"
#include "support/TestSupport.h"
#include "tests/demo/GeneratedDemo.h"
#include "tests/model/SceneFixture.h"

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

// Files Assimp imports but whose scene cannot be used: the line names the file and says why.
struct RefusedFile {
    const char* name;
    std::function<std::filesystem::path(const LmfTest::TempDir&)> write;
    const char* reason;
};

// Failure messages show the case's name, not the struct's bytes.
void PrintTo(const RefusedFile& file, std::ostream* out) { *out << file.name; }

std::function<std::filesystem::path(const LmfTest::TempDir&)> Text(const char* file, const char* contents)
{
    return [=](const LmfTest::TempDir& dir) { return dir.Write(file, contents); };
}

class RefusedFileTest : public ::testing::TestWithParam<RefusedFile> {};

TEST_P(RefusedFileTest, IsRefusedInOneLineNamingTheFileAndTheReason)
{
    LmfTest::TempDir dir;
    const std::string path = GetParam().write(dir).string();
    LmfTest::StdoutCapture output;
    Model model(path, GpuUpload::Later);
    const std::string text = output.Finish();
    ExpectOneImporterLine(text);
    EXPECT_EQ(text.rfind("ERREUR ASSIMP: " + path + ": ", 0), 0u) << text;
    EXPECT_NE(text.find(GetParam().reason), std::string::npos) << text;
    EXPECT_FALSE(model.Imported());
    EXPECT_TRUE(model.Vertices().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedFileTest,
    ::testing::Values(
        // Assimp 5.2's RAW reader leaves every root child after the first null.
        RefusedFile{"RawWithTwoGroups", Text("two.raw", "A\n0 0 0 1 0 0 0 1 0\n\nB\n0 0 1 1 0 1 0 1 1\n"),
                    "has a null child (2 of 2)"},
        RefusedFile{"NodeNamingAMeshTheSceneLacks",
                    [](const LmfTest::TempDir& dir) {
                        LmfTest::FixtureScene scene;
                        scene.root = {"Root", {}, {}, {{"Holder", {}, {3}, {}}}};
                        scene.meshes = {{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}, {}}};
                        return LmfTest::WriteAssbin(scene, dir, "missing-mesh.assbin");
                    },
                    "node \"Holder\" names mesh 3 of 1"},
        RefusedFile{"GltfWithAnEmptyScene",
                    Text("empty.gltf", R"({"asset":{"version":"2.0"},"scenes":[{"nodes":[]}],"scene":0})"),
                    "incomplete scene"},
        RefusedFile{"OpenGexWithoutNodes", Text("metric.ogex", "Metric {string {\"distance\"} float {1.0}}\n"),
                    "no root node"},
        RefusedFile{"GltfWithoutAScene", Text("none.gltf", R"({"asset":{"version":"2.0"}})"), "GLTF: No scene"}),
    LmfTest::RowName());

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
