// Sampling imported animations into the skinning palette.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "model/Model.h"
#include "model/ModelData.h"
#include "support/TestSupport.h"
#include "tests/demo/GeneratedDemo.h"
#include "tests/model/ReferenceAnimation.h"
#include "tests/model/SceneFixture.h"

namespace {

using Lmf::GpuUpload;
using Lmf::MeshComponent;
using Lmf::Model;

// Root (moved to z = -3, with a channel of its own that must be ignored)
//   Arm (static: x + 5, scale 0.01; animated)   Hand (static: y + 1; not animated)
// "Wave": 40 ticks at an unspecified tick rate; Arm's positions have two keys, its rotations three.
// "Still": duration 0. "Shuffled": keys out of time order, rotation and position keys apart.
class ArmFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        LmfTest::FixtureScene fixture;
        fixture.root = {"Root", rootTransform, {0},
                        {{"Arm", LmfTest::Translation(5, 0, 0) * LmfTest::Scaling(0.01f), {},
                          {{"Hand", LmfTest::Translation(0, 1, 0), {}, {}}}}}};
        fixture.meshes = {{{{0, 0, 0}, {1, 0, 0}, {0.5f, 0.5f, 0}},
                           {{0, 1, 2}},
                           {{"Arm", LmfTest::Translation(-5, 0, 0), {{0, 1.0f}, {2, 0.25f}}},
                            {"Hand", LmfTest::Translation(-5, -1, 0), {{1, 1.0f}, {2, 0.75f}}}}}};
        LmfTest::FixtureChannel root{"Root", {{0.0, aiVector3D(100, 0, 0)}}, {}, {}};
        LmfTest::FixtureChannel arm{"Arm",
                                    {{0.0, aiVector3D(0, 0, 0)}, {20.0, aiVector3D(2, 0, 0)}},
                                    {{0.0, LmfTest::RotationZ(0)}, {10.0, LmfTest::RotationZ(90)},
                                     {20.0, LmfTest::RotationZ(180)}},
                                    {{0.0, aiVector3D(0.01f, 0.01f, 0.01f)}}};
        LmfTest::FixtureChannel shuffled{"Arm",
                                         {{0.0, aiVector3D(0, 0, 0)}, {20.0, aiVector3D(4, 0, 0)},
                                          {10.0, aiVector3D(1, 2, 0)}, {30.0, aiVector3D(0, 0, 5)}},
                                         {{0.0, LmfTest::RotationZ(10)}, {15.0, LmfTest::RotationZ(80)},
                                          {5.0, LmfTest::RotationZ(-30)}},
                                         {}};
        fixture.animations = {{"Wave", 40.0, 0.0, {root, arm}},
                              {"Still", 0.0, 0.0, {{"Arm", {{0.0, aiVector3D(3, 0, 0)}}, {}, {}}}},
                              {"Shuffled", 30.0, 0.0, {shuffled}}};
        path = LmfTest::WriteAssbin(fixture, dir, "arm.assbin").string();
        model = std::make_unique<Model>(path, GpuUpload::Later);
        ASSERT_TRUE(model->Imported());
        ASSERT_EQ(model->AnimationNames(), (std::vector<std::string>{"Wave", "Still", "Shuffled"}));
        mesh.playing = true;
    }

    // What the palette should hold for Arm with the given animated local transform.
    glm::mat4 ArmGlobal(const glm::mat4& armLocal) const { return root * armLocal; }
    glm::mat4 ExpectedArm(const glm::mat4& armLocal) const
    {
        return glm::inverse(root) * ArmGlobal(armLocal) * glm::translate(glm::mat4(1.0f), {-5, 0, 0});
    }
    const glm::mat4& Palette(const std::string& bone) const
    {
        return model->Palette().at(static_cast<std::size_t>(model->Bones().at(bone).id));
    }

    const aiMatrix4x4 rootTransform = LmfTest::Translation(0, 0, -3);
    const glm::mat4 root = glm::translate(glm::mat4(1.0f), {0, 0, -3});
    LmfTest::TempDir dir;
    std::string path;
    std::unique_ptr<Model> model;
    MeshComponent mesh;
};

glm::mat4 TranslateRotateZ(float x, float degrees)
{
    return glm::rotate(glm::translate(glm::mat4(1.0f), {x, 0, 0}), glm::radians(degrees), {0, 0, 1});
}

void ExpectNear(const glm::mat4& actual, const glm::mat4& expected)
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(actual[c][r], expected[c][r], 1e-5f) << "column " << c << " row " << r;
}

// Runs one update through the engine and through the direct walk; both must agree bit for bit.
void ExpectSameAsDirectWalk(Model& engine, LmfTest::ReferenceModel& reference, const MeshComponent& settings)
{
    MeshComponent viaEngine = settings;
    MeshComponent viaReference = settings;
    engine.UpdateAnimation(viaEngine);
    reference.UpdateAnimation(viaReference);
    const std::string where = "animation " + std::to_string(settings.animationIndex) + " at " +
                              std::to_string(settings.time) + (settings.loop ? " s looping" : " s");
    ASSERT_EQ(viaEngine.currentFrame, viaReference.currentFrame) << where;
    ASSERT_EQ(viaEngine.playing, viaReference.playing) << where;
    for (const glm::mat4& m : engine.Palette())
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                ASSERT_TRUE(std::isfinite(m[c][r])) << where;
    ASSERT_EQ(std::memcmp(engine.Palette().data(), reference.Palette().data(),
                          sizeof(glm::mat4) * engine.Palette().size()),
              0)
        << where;
}

struct RangeCase {
    const char* what;
    bool loop;
    float start, end, time;
    float expectedTick;
    bool stillPlaying;
};

TEST_F(ArmFixture, RangeAndClockGiveTheTick)
{
    const RangeCase cases[] = {
        {"unspecified tick rate plays at 25", true, 0, 0, 0.4f, 10, true},
        {"looping range", true, 10, 20, 1.0f, 15, true},
        {"non-looping range clamps and stops", false, 10, 20, 1.0f, 20, false},
        {"non-looping range inside", false, 10, 20, 0.2f, 15, true},
        {"start not below end plays the whole", true, 30, 20, 1.0f, 25, true},
        {"end past the duration means the duration", true, 0, 50, 1.8f, 5, true},
        {"negative clock loops below start", true, 10, 20, -0.2f, 5, true},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        mesh.loop = c.loop;
        mesh.startFrame = c.start;
        mesh.endFrame = c.end;
        mesh.time = c.time;
        mesh.playing = true;
        model->UpdateAnimation(mesh);
        EXPECT_FLOAT_EQ(mesh.currentFrame, c.expectedTick);
        EXPECT_EQ(mesh.playing, c.stillPlaying);
        EXPECT_EQ(mesh.durationFrames, 40.0f);
        EXPECT_EQ(mesh.startFrame, c.start) << "the range fields are not rewritten";
        EXPECT_EQ(mesh.endFrame, c.end);
    }
}

// At tick 10: position halfway between its two keys, rotation exactly on its second key. The
// root's channel is ignored and the static 0.01 scale plays no part.
TEST_F(ArmFixture, SamplesKeysIntoThePalette)
{
    mesh.time = 0.4f;
    model->UpdateAnimation(mesh);
    ExpectNear(Palette("Arm"), ExpectedArm(TranslateRotateZ(1, 90)));
    EXPECT_NEAR(glm::length(glm::vec3(Palette("Arm")[0])), 1.0f, 1e-6f);
    ExpectNear(Palette("Hand"), glm::inverse(root) * ArmGlobal(TranslateRotateZ(1, 90)) *
                                    glm::translate(glm::mat4(1.0f), {0, 1, 0}) *
                                    glm::translate(glm::mat4(1.0f), {-5, -1, 0}));
}

// Past the last key the search falls back to the first segment at its end: the two-key track
// holds its last key, the three-key track shows its second key.
TEST_F(ArmFixture, AfterTheLastKeyTracksFallBackToTheFirstSegment)
{
    mesh.loop = false;
    mesh.time = 10.0f;
    model->UpdateAnimation(mesh);
    EXPECT_EQ(mesh.currentFrame, 40.0f);
    ExpectNear(Palette("Arm"), ExpectedArm(TranslateRotateZ(2, 90)));
}

TEST_F(ArmFixture, OutOfRangeAnimationLeavesEverythingAlone)
{
    for (const int index : {-1, 3}) {
        mesh.animationIndex = index;
        mesh.time = 0.4f;
        model->UpdateAnimation(mesh);
        EXPECT_EQ(mesh.currentFrame, 0.0f);
        EXPECT_EQ(mesh.durationFrames, 0.0f);
        for (const glm::mat4& m : model->Palette())
            EXPECT_EQ(m, glm::mat4(1.0f));
    }
}

// A looping range of length zero would give fmodf(x, 0), a NaN pose; it shows its start.
TEST_F(ArmFixture, ZeroLengthLoopShowsItsStart)
{
    mesh.animationIndex = 1;
    mesh.time = 1.3f;
    model->UpdateAnimation(mesh);
    EXPECT_EQ(mesh.currentFrame, 0.0f);
    ExpectNear(Palette("Arm"), ExpectedArm(glm::translate(glm::mat4(1.0f), {3, 0, 0})));
}

// The third vertex is shared 1/4 by Arm and 3/4 by Hand: skin it from the bones' world transforms
// and bind offsets by hand, and compare with what the palette and its vertex slots give.
TEST_F(ArmFixture, PaletteSkinsAVertexLikeTheBonesDo)
{
    mesh.time = 0.2f; // tick 5: x 0.5, 45 degrees
    model->UpdateAnimation(mesh);
    const glm::vec4 bindPose(0.5f, 0.5f, 0.0f, 1.0f);
    const glm::mat4 arm = ArmGlobal(TranslateRotateZ(0.5f, 45));
    const glm::mat4 hand = arm * glm::translate(glm::mat4(1.0f), {0, 1, 0});
    const glm::vec4 byHand = glm::inverse(root) * (0.25f * (arm * glm::translate(glm::mat4(1.0f), {-5, 0, 0}) * bindPose) +
                                                   0.75f * (hand * glm::translate(glm::mat4(1.0f), {-5, -1, 0}) * bindPose));

    const auto vertex = std::find_if(model->Vertices().begin(), model->Vertices().end(),
                                     [&](const Lmf::Vertex& v) { return v.position == glm::vec3(bindPose); });
    ASSERT_NE(vertex, model->Vertices().end());
    glm::vec4 skinned(0.0f);
    for (int slot = 0; slot < Lmf::MAX_BONE_INFLUENCE && vertex->boneIds[slot] >= 0; ++slot)
        skinned += model->Palette().at(static_cast<std::size_t>(vertex->boneIds[slot])) * bindPose *
                   vertex->weights[slot];
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(skinned[i], byHand[i], 1e-5f);
}

// Keys out of time order are searched in order, as the direct walk does; clocks go forwards and
// backwards so no remembered segment can stand in for the search.
TEST_F(ArmFixture, UnorderedKeysMatchTheDirectWalk)
{
    LmfTest::ReferenceModel reference(path);
    mesh.animationIndex = 2;
    for (const float clock : {0.0f, 0.3f, 0.5f, 0.1f, 0.9f, 1.1f, 0.45f, 0.05f}) {
        mesh.time = clock;
        ExpectSameAsDirectWalk(*model, reference, mesh);
    }
}

TEST(ModelAnimation, BonesBeyondThePaletteAreNeverWritten)
{
    constexpr unsigned kBones = 105; // every vertex in a triangle, so none is dropped
    LmfTest::TempDir dir;
    LmfTest::FixtureScene fixture;
    fixture.root = {"Root", {}, {0}, {}};
    LmfTest::FixtureMesh mesh;
    LmfTest::FixtureAnimation animation{"Move", 10.0, 0.0, {}};
    for (unsigned b = 0; b < kBones; ++b) {
        const std::string name = "Bone" + std::to_string(1000 + b);
        mesh.positions.emplace_back(static_cast<float>(b), static_cast<float>(b % 2), 0.0f);
        mesh.bones.push_back({name, {}, {{b, 1.0f}}});
        fixture.root.children.push_back({name, {}, {}, {}});
        animation.channels.push_back({name, {{0.0, aiVector3D(1, 2, 3)}}, {}, {}});
    }
    for (unsigned v = 0; v + 2 < kBones; v += 3)
        mesh.triangles.push_back({v, v + 1, v + 2});
    fixture.meshes = {mesh};
    fixture.animations = {animation};
    Model model(LmfTest::WriteAssbin(fixture, dir, "many.assbin").string(), GpuUpload::Later);
    ASSERT_EQ(model.Bones().size(), kBones);
    MeshComponent component;
    component.playing = true;
    model.UpdateAnimation(component);
    ASSERT_EQ(model.Palette().size(), static_cast<std::size_t>(Lmf::MAX_BONES));
    EXPECT_EQ(model.Palette()[99], glm::translate(glm::mat4(1.0f), {1, 2, 3}));
}

// Root { A { B }, C }, every node a bone. Some importers leave parent pointers that disagree
// with the children lists; the pose must follow the lists whatever the pointers say.
TEST(ModelAnimation, ParentsComeFromTheChildrenListsNotTheParentPointers)
{
    struct WrongParent {
        const char* what;
        const char* node;
        const char* claimedParent; // nullptr: no parent at all
    };
    const WrongParent cases[] = {
        {"a node later in the walk", "B", "C"},
        {"another node already walked", "C", "A"},
        {"none", "B", nullptr},
    };
    const std::map<std::string, Lmf::BoneInfo> bones{{"A", {0, glm::mat4(1.0f)}},
                                                     {"B", {1, glm::mat4(1.0f)}},
                                                     {"C", {2, glm::mat4(1.0f)}}};
    for (const WrongParent& c : cases) {
        SCOPED_TRACE(c.what);
        aiNode root("Root");
        aiNode* a = new aiNode("A");
        aiNode* b = new aiNode("B");
        aiNode* children[] = {a, new aiNode("C")};
        root.addChildren(2, children);
        a->addChildren(1, &b);
        root.FindNode(c.node)->mParent = c.claimedParent ? root.FindNode(c.claimedParent) : nullptr;

        std::vector<Lmf::PoseNode> poses;
        ASSERT_NO_THROW(poses = Lmf::BuildPoseNodes(&root, bones));
        ASSERT_EQ(poses.size(), 4u);
        std::vector<std::string> names;
        std::vector<std::uint32_t> parents, subtreeEnds;
        for (const Lmf::PoseNode& pose : poses) {
            names.emplace_back(pose.node->mName.C_Str());
            parents.push_back(pose.parent);
            subtreeEnds.push_back(pose.subtreeEnd);
        }
        EXPECT_EQ(names, (std::vector<std::string>{"Root", "A", "B", "C"}));
        EXPECT_EQ(std::vector<std::uint32_t>(parents.begin() + 1, parents.end()), (std::vector<std::uint32_t>{0, 1, 0}));
        EXPECT_EQ(subtreeEnds, (std::vector<std::uint32_t>{4, 3, 3, 4}));
    }
}

struct RealAnimation {
    const char* name;
    LmfTest::RowFile file;
    std::vector<float> clocks; // seconds
};

class RealAnimationTest : public ::testing::TestWithParam<RealAnimation> {};

// Every animation of a real file, looping and not, at several clocks: the engine's palettes are
// finite and equal bit for bit to the direct walk's.
TEST_P(RealAnimationTest, MatchesTheDirectWalkBitForBit)
{
    LMF_REQUIRE_ROW_FILE(path, GetParam().file);
    Model engine(path.string(), GpuUpload::Later);
    LmfTest::ReferenceModel reference(path.string());
    ASSERT_FALSE(engine.AnimationNames().empty());
    for (std::size_t a = 0; a < engine.AnimationNames().size(); ++a) {
        for (const bool loop : {true, false}) {
            for (const float clock : GetParam().clocks) {
                MeshComponent settings;
                settings.animationIndex = static_cast<int>(a);
                settings.playing = true;
                settings.loop = loop;
                settings.time = clock;
                ExpectSameAsDirectWalk(engine, reference, settings);
            }
        }
    }
}

// Played frame by frame, the clock stays in a key segment or moves on to the next one, which the
// remembered segment serves without a search; both must give the direct walk's palettes.
TEST_P(RealAnimationTest, FrameByFramePlaybackMatchesTheDirectWalk)
{
    LMF_REQUIRE_ROW_FILE(path, GetParam().file);
    Model engine(path.string(), GpuUpload::Later);
    LmfTest::ReferenceModel reference(path.string());
    for (std::size_t a = 0; a < engine.AnimationNames().size(); ++a) {
        for (int frame = 0; frame < 90; ++frame) {
            MeshComponent settings;
            settings.animationIndex = static_cast<int>(a);
            settings.playing = true;
            settings.time = static_cast<float>(frame) / 60.0f;
            ExpectSameAsDirectWalk(engine, reference, settings);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, RealAnimationTest,
    ::testing::Values(
        RealAnimation{"DemoCharacter", {"assets/models/character.gltf"}, {0.0f, 0.13f, 0.5f, 1.7f, 0.9f, 4.2f, 100.0f, -0.6f}},
        RealAnimation{"Robot", {nullptr, "robot.glb"}, {0.0f, 0.13f, 0.5f, 1.7f, 0.9f, 4.2f, 100.0f, -0.6f}},
        RealAnimation{"Greenman", {nullptr, "greenman.glb"}, {0.0f, 0.37f, 2.9f}}),
    LmfTest::RowName());

} // namespace
