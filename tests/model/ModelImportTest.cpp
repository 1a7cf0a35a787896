// Importing model files into one merged mesh with its bone table.

#include <gtest/gtest.h>

#include <numeric>

#include "model/Model.h"
#include "support/TestSupport.h"
#include "tests/demo/GeneratedDemo.h"
#include "tests/model/SceneFixture.h"

namespace {

using Lmf::GpuUpload;
using Lmf::Model;

// Holds for a successful import before any animation update. The palette has MAX_BONES entries
// however many bones the file has, and the matrices are compared exactly because they should be
// untouched identities.
bool IsIdentityPalette(const Model& model)
{
    if (model.Palette().size() != static_cast<std::size_t>(Lmf::MAX_BONES))
        return false;
    for (const glm::mat4& m : model.Palette())
        if (m != glm::mat4(1.0f))
            return false;
    return true;
}

// The palette tells a failed import from a model without bones: a failure leaves it with no
// entries, while a boneless model that did import still has MAX_BONES identities.
void ExpectEmpty(const Model& model)
{
    EXPECT_FALSE(model.Imported());
    EXPECT_TRUE(model.Vertices().empty());
    EXPECT_TRUE(model.Indices().empty());
    EXPECT_TRUE(model.AnimationNames().empty());
    EXPECT_TRUE(model.Bones().empty());
    EXPECT_TRUE(model.Palette().empty());
}

struct SkinnedFile {
    const char* name;
    LmfTest::RowFile file;
    std::vector<std::string> animations; // in file order
    // Counts the bones that still influence a vertex after import, which can be fewer than the
    // file's joints: 12 joints less 5 without weights give 7.
    std::size_t bones;
};

class SkinnedFileTest : public ::testing::TestWithParam<SkinnedFile> {};

TEST_P(SkinnedFileTest, HasItsAnimationsInFileOrderAndOneSkin)
{
    LMF_REQUIRE_ROW_FILE(path, GetParam().file);
    Model model(path.string(), GpuUpload::Later);
    EXPECT_EQ(model.AnimationNames(), GetParam().animations);
    EXPECT_EQ(model.Bones().size(), GetParam().bones);
    EXPECT_TRUE(IsIdentityPalette(model));
    ASSERT_FALSE(model.Vertices().empty());
    // The merged list is read as plain triples, so a leftover index would shift each triangle
    // after it.
    EXPECT_EQ(model.Indices().size() % 3, 0u);
    for (std::uint32_t index : model.Indices())
        ASSERT_LT(index, model.Vertices().size());
    // Every filled bone slot names a registered bone, and filled slots come first.
    for (const Lmf::Vertex& v : model.Vertices()) {
        // Starts afresh for each vertex and stays set once an empty slot is seen. Ids such as 4,
        // -1, 2 fail at the third slot. A skinning loop that stops at the first negative id would
        // otherwise lose the weight behind the gap.
        bool empty = false;
        for (int slot = 0; slot < Lmf::MAX_BONE_INFLUENCE; ++slot) {
            if (v.boneIds[slot] < 0) {
                empty = true;
                EXPECT_EQ(v.weights[slot], 0.0f);
            } else {
                ASSERT_FALSE(empty) << "filled slot after an empty one";
                // Negative ids took the branch above, so the cast to an unsigned type cannot wrap
                // here.
                ASSERT_LT(static_cast<std::size_t>(v.boneIds[slot]), model.Bones().size());
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, SkinnedFileTest,
    ::testing::Values(SkinnedFile{"DemoCharacter", {"assets/models/character.gltf"}, {"Idle", "Walk", "Wave"}, 7},
                      // The skin has 43 joints; weight limiting drops the 6 left without any weight.
                      SkinnedFile{"Robot",
                                  {nullptr, "robot.glb"},
                                  {"Robot_Dance", "Robot_Death", "Robot_Idle", "Robot_Jump", "Robot_No", "Robot_Punch",
                                   "Robot_Running", "Robot_Sitting", "Robot_Standing", "Robot_ThumbsUp",
                                   "Robot_Walking", "Robot_WalkJump", "Robot_Wave", "Robot_Yes"},
                                  37},
                      // 12 joints, 5 of them without weights.
                      SkinnedFile{"Greenman", {nullptr, "greenman.glb"}, {"0_pose", "1_idle", "2_move", "3_attack"}, 7}),
    LmfTest::RowName());

struct BoxFile {
    const char* name;
    LmfTest::RowFile file;
};

class BoxFileTest : public ::testing::TestWithParam<BoxFile> {};

TEST_P(BoxFileTest, ObjBoxHasNoBones)
{
    LMF_REQUIRE_ROW_FILE(path, GetParam().file);
    Model model(path.string(), GpuUpload::Later);
    EXPECT_EQ(model.Vertices().size(), 24u); // four corners per face: faces do not share normals
    // Six faces of two triangles each give 6 * 2 * 3 = 36. With only 24 vertices, the two
    // triangles of a face must share corners.
    EXPECT_EQ(model.Indices().size(), 36u);
    EXPECT_EQ(model.Bones().size(), 0u);
    EXPECT_TRUE(model.AnimationNames().empty());
    EXPECT_TRUE(IsIdentityPalette(model));
}

INSTANTIATE_TEST_SUITE_P(Files, BoxFileTest,
                         ::testing::Values(BoxFile{"DemoCrate", {"assets/models/crate.obj"}},
                                           BoxFile{"Cube", {nullptr, "cube.obj"}}),
                         LmfTest::RowName());

TEST(ModelImport, SecondMeshIndicesAreRebased)
{
    LmfTest::TempDir dir;
    // OBJ numbers vertices from 1 across the whole file, so the second face says 4 5 6. In the
    // merged list its indices must start after the first mesh's three vertices, as 3, 4, 5;
    // without that offset the second triangle would draw the first one again.
    const auto path = dir.Write("two.obj", "o First\n"
                                           "v 0 0 0\nv 1 0 0\nv 0 1 0\n"
                                           "f 1 2 3\n"
                                           "o Second\n"
                                           "v 0 0 2\nv 1 0 2\nv 0 1 2\n"
                                           "f 4 5 6\n");
    Model model(path.string(), GpuUpload::Later);
    ASSERT_EQ(model.Vertices().size(), 6u);
    EXPECT_EQ(model.Indices(), (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5}));
    // Vertices are appended in mesh order, so slot 3 is the first corner of the second object, the
    // one at z = 2.
    EXPECT_EQ(model.Vertices()[3].position, glm::vec3(0.0f, 0.0f, 2.0f));
}

// Points carry no normals or texture coordinates, and must not shift the triangles after them.
TEST(ModelImport, PointsGetDefaultsAndStayOutOfTheTriangleList)
{
    LmfTest::TempDir dir;
    const auto path = dir.Write("points.obj", "o Dots\n"
                                              "v 5 5 5\nv 6 6 6\n"
                                              "p 1\np 2\n"
                                              "o Tri\n"
                                              "v 0 0 0\nv 1 0 0\nv 0 1 0\n"
                                              "f 3 4 5\n");
    Model model(path.string(), GpuUpload::Later);
    ASSERT_EQ(model.Vertices().size(), 5u);
    EXPECT_EQ(model.Vertices()[0].position, glm::vec3(5.0f));
    EXPECT_EQ(model.Vertices()[0].normal, glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(model.Vertices()[1].texCoords, glm::vec2(0.0f));
    // The two point vertices stay in the vertex list, so the triangle starts at 2. Their own
    // indices must be left out, or the list would no longer split into triples.
    EXPECT_EQ(model.Indices(), (std::vector<std::uint32_t>{2, 3, 4}));
    // -1 marks an empty bone slot, which is what a vertex of a mesh without bones carries.
    EXPECT_EQ(model.Vertices()[2].boneIds[0], -1);
}

// Imported, but with nothing the draw takes: one line names the file, instead of a model that is
// silently missing from the view.
TEST(ModelImport, FileWithoutTrianglesSaysItDrawsNothing)
{
    const struct {
        const char* file;
        const char* contents;
    } cases[] = {
        {"lines.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nl 1 2\nl 2 3\n"},
        {"points.obj", "v 0 0 0\nv 1 0 0\np 1\np 2\n"},
        {"cloud.ply", "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
                      "property float z\nend_header\n0 0 0\n1 0 0\n0 1 0\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        LmfTest::TempDir dir;
        const std::string path = dir.Write(c.file, c.contents).string();
        // The capture has to start before the model is constructed, because the line is printed
        // during the import. Comparing the whole text also rules out any further output.
        LmfTest::StdoutCapture output;
        Model model(path, GpuUpload::Later);
        EXPECT_EQ(output.Finish(), "Model " + path + " draws nothing: it holds only points or lines\n");
        // Having nothing to draw is not a failed import: the vertices are kept and only the index
        // list is empty.
        EXPECT_TRUE(model.Imported());
        EXPECT_FALSE(model.Vertices().empty());
        EXPECT_TRUE(model.Indices().empty());
    }
}

TEST(ModelImport, FileWithoutMeshesLoadsItsAnimations)
{
    LmfTest::TempDir dir;
    LmfTest::FixtureScene fixture;
    // No node refers to a mesh, and the only content besides the nodes is a channel that moves
    // Joint.
    fixture.root = {"Root", {}, {}, {{"Joint", {}, {}, {}}}};
    fixture.animations = {{"Sway", 10.0, 0.0, {{"Joint", {{0.0, aiVector3D(1, 0, 0)}}, {}, {}}}}};
    const auto path = LmfTest::WriteAssbin(fixture, dir, "empty.assbin");
    LmfTest::StdoutCapture output;
    Model model(path.string(), GpuUpload::Later);
    // The reason differs from the points and lines case, since here there are no vertices at all.
    EXPECT_EQ(output.Finish(), "Model " + path.string() + " draws nothing: it holds no vertices\n");
    ASSERT_TRUE(model.Imported());
    EXPECT_TRUE(model.Vertices().empty());
    EXPECT_TRUE(model.Indices().empty());
    EXPECT_EQ(model.AnimationNames(), std::vector<std::string>{"Sway"});
    EXPECT_TRUE(IsIdentityPalette(model));
}

// Ids keep counting past the palette; the vertices carry them even though nothing writes them.
TEST(ModelImport, BonesBeyondThePaletteStillGetIds)
{
    // More than MAX_BONES, as the last check needs, and a multiple of 3, so the 35 triangles use
    // every vertex.
    constexpr unsigned kBones = 105;
    LmfTest::TempDir dir;
    LmfTest::FixtureScene fixture;
    fixture.root.name = "Root";
    fixture.root.meshes = {0};
    LmfTest::FixtureMesh mesh;
    for (unsigned b = 0; b < kBones; ++b) {
        // The alternating y keeps each triple off a straight line: vertices 0, 1 and 2 lie at
        // (0,0), (1,1) and (2,0), so no triangle is degenerate.
        mesh.positions.emplace_back(static_cast<float>(b), static_cast<float>(b % 2), 0.0f);
        // Starting at 1000 gives every name four digits, so sorting as text equals sorting by
        // number. Plain numbers would put Bone10 before Bone2.
        const std::string name = "Bone" + std::to_string(1000 + b); // map order equals id order
        // Bone b fully owns vertex b, which lets a vertex be traced back to its bone by number.
        mesh.bones.push_back({name, {}, {{b, 1.0f}}});
        fixture.root.children.push_back({name, {}, {}, {}});
    }
    for (unsigned v = 0; v + 2 < kBones; v += 3)
        mesh.triangles.push_back({v, v + 1, v + 2});
    fixture.meshes = {mesh};
    Model model(LmfTest::WriteAssbin(fixture, dir, "many.assbin").string(), GpuUpload::Later);
    EXPECT_EQ(model.Bones().size(), kBones);
    ASSERT_EQ(model.Vertices().size(), kBones);
    // Vertex 104 belongs to the bone named 1000 + 104. The id is looked up by name, so the check
    // does not depend on the order in which ids are handed out.
    EXPECT_EQ(model.Vertices()[104].boneIds[0], model.Bones().at("Bone1104").id);
    // Such an id has no matrix in the palette, so code that indexes the palette by a vertex's ids
    // must check the range first.
    EXPECT_GE(model.Vertices()[104].boneIds[0], Lmf::MAX_BONES);
}

TEST(ModelImport, BoneSharedByTwoMeshesKeepsTheFirstOffset)
{
    LmfTest::TempDir dir;
    LmfTest::FixtureScene fixture;
    fixture.root = {"Root", {}, {0, 1}, {{"Shared", {}, {}, {}}}};
    const LmfTest::FixtureMesh first{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}},
                                     {{"Shared", LmfTest::Translation(1, 0, 0), {{0, 1.0f}}}}};
    // The same bone name comes with a different offset, 7 instead of 1, so the test can tell which
    // mesh's value was kept.
    const LmfTest::FixtureMesh second{{{0, 0, 3}, {1, 0, 3}, {0, 1, 3}}, {{0, 1, 2}},
                                      {{"Shared", LmfTest::Translation(7, 0, 0), {{2, 1.0f}}}}};
    fixture.meshes = {first, second};
    Model model(LmfTest::WriteAssbin(fixture, dir, "shared.assbin").string(), GpuUpload::Later);
    ASSERT_EQ(model.Bones().size(), 1u);
    const Lmf::BoneInfo& bone = model.Bones().at("Shared");
    // A value of 7 would mean that the second mesh had overwritten the bone's entry.
    EXPECT_EQ(bone.offset[3][0], 1.0f) << "offset is stored column-major, translation in column 3";
    EXPECT_EQ(model.Vertices()[0].boneIds[0], bone.id);
    // The second mesh weights its local vertex 2, which is 3 + 2 = 5 after merging. Bone weights
    // therefore need the same vertex offset as the indices, and both meshes must share one id.
    EXPECT_EQ(model.Vertices()[5].boneIds[0], bone.id);
    EXPECT_EQ(model.Vertices()[5].weights[0], 1.0f);
}

TEST(ModelImport, FailureIsReportedAndLeavesTheModelEmpty)
{
    LmfTest::TempDir dir;
    // Two ways to fail: a file that does not exist, and one that exists but cannot be parsed.
    const std::string cases[] = {(dir.path() / "missing.glb").string(),
                                 dir.Write("broken.gltf", "{ this is not json").string()};
    for (const std::string& path : cases) {
        LmfTest::StdoutCapture output;
        Model model(path, GpuUpload::Now); // no GL call is made for a failed import
        const std::string text = output.Finish();
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix test.
        EXPECT_EQ(text.rfind("ERREUR ASSIMP: ", 0), 0u) << text;
        // The text must be longer than the prefix and its newline together, which proves that the
        // reason is not empty.
        EXPECT_GT(text.size(), std::string("ERREUR ASSIMP: \n").size()) << "the importer's reason follows";
        EXPECT_EQ(text.back(), '\n');
        ExpectEmpty(model);
    }
}

} // namespace
