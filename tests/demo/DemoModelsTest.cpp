// The generated models read back through Assimp with the engine's import flags.

#include <map>
#include <set>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include "GeneratedDemo.h"

using LmfTest::DemoFile;

namespace {

// The flags the engine's model loader imports with.
constexpr unsigned kEngineImportFlags =
    aiProcess_JoinIdenticalVertices | aiProcess_Triangulate | aiProcess_GenNormals | aiProcess_LimitBoneWeights | aiProcess_FlipUVs;

const aiScene* Import(Assimp::Importer& importer, const std::string& assetPath)
{
    const aiScene* scene = importer.ReadFile(DemoFile(assetPath).string(), kEngineImportFlags);
    EXPECT_TRUE(scene && !(scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE) && scene->mRootNode)
        << assetPath << ": " << importer.GetErrorString();
    return scene;
}

aiAABB Bounds(const aiScene& scene)
{
    aiAABB box{{1e9f, 1e9f, 1e9f}, {-1e9f, -1e9f, -1e9f}};
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        for (unsigned v = 0; v < scene.mMeshes[m]->mNumVertices; ++v) {
            const aiVector3D& p = scene.mMeshes[m]->mVertices[v];
            box.mMin = {std::min(box.mMin.x, p.x), std::min(box.mMin.y, p.y), std::min(box.mMin.z, p.z)};
            box.mMax = {std::max(box.mMax.x, p.x), std::max(box.mMax.y, p.y), std::max(box.mMax.z, p.z)};
        }
    }
    return box;
}

aiMatrix4x4 GlobalTransform(const aiNode* node)
{
    aiMatrix4x4 global;
    for (; node; node = node->mParent)
        global = node->mTransformation * global;
    return global;
}

const aiNodeAnim* Channel(const aiAnimation& animation, const std::string& node)
{
    for (unsigned c = 0; c < animation.mNumChannels; ++c)
        if (node == animation.mChannels[c]->mNodeName.C_Str())
            return animation.mChannels[c];
    return nullptr;
}

class CharacterModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene = Import(importer, "assets/models/character.gltf");
        ASSERT_NE(scene, nullptr);
    }
    Assimp::Importer importer;
    const aiScene* scene = nullptr;
};

TEST_F(CharacterModel, HasOneSkinnedMeshWithSevenBonesAndTexCoords)
{
    ASSERT_GE(scene->mNumMeshes, 1u);
    std::set<std::string> bones;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        EXPECT_TRUE(scene->mMeshes[m]->HasTextureCoords(0));
        for (unsigned b = 0; b < scene->mMeshes[m]->mNumBones; ++b)
            bones.insert(scene->mMeshes[m]->mBones[b]->mName.C_Str());
    }
    EXPECT_EQ(bones, (std::set<std::string>{"Hips", "Spine", "Head", "LeftArm", "RightArm", "LeftLeg", "RightLeg"}));
}

TEST_F(CharacterModel, EveryVertexIsFullyWeighted)
{
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh& mesh = *scene->mMeshes[m];
        std::vector<float> sums(mesh.mNumVertices, 0.0f);
        for (unsigned b = 0; b < mesh.mNumBones; ++b)
            for (unsigned w = 0; w < mesh.mBones[b]->mNumWeights; ++w)
                sums.at(mesh.mBones[b]->mWeights[w].mVertexId) += mesh.mBones[b]->mWeights[w].mWeight;
        for (unsigned v = 0; v < mesh.mNumVertices; ++v)
            ASSERT_NEAR(sums[v], 1.0f, 1e-5f) << "vertex " << v;
    }
}

TEST_F(CharacterModel, StandsAboutTwoUnitsTallOnTheGround)
{
    const aiAABB box = Bounds(*scene);
    EXPECT_NEAR(box.mMin.y, 0.0f, 1e-5f);
    EXPECT_NEAR(box.mMax.y, 2.0f, 0.1f);
    EXPECT_LT(box.mMax.x - box.mMin.x, 1.0f);
}

// The skinning palette is globalInverse * nodeGlobal * offset; in the bind pose it must be the
// identity, or the character would be drawn torn apart as soon as it plays.
TEST_F(CharacterModel, BindPosePaletteIsIdentity)
{
    const aiMatrix4x4 globalInverse = aiMatrix4x4(scene->mRootNode->mTransformation).Inverse();
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        for (unsigned b = 0; b < scene->mMeshes[m]->mNumBones; ++b) {
            const aiBone& bone = *scene->mMeshes[m]->mBones[b];
            const aiNode* node = scene->mRootNode->FindNode(bone.mName);
            ASSERT_NE(node, nullptr) << bone.mName.C_Str();
            const aiMatrix4x4 palette = globalInverse * GlobalTransform(node) * bone.mOffsetMatrix;
            for (unsigned r = 0; r < 4; ++r)
                for (unsigned c = 0; c < 4; ++c)
                    EXPECT_NEAR(palette[r][c], r == c ? 1.0f : 0.0f, 1e-5f) << bone.mName.C_Str();
        }
    }
}

TEST_F(CharacterModel, AnimationsAreIdleWalkWaveAndSpareTheRoot)
{
    std::vector<std::string> names;
    for (unsigned a = 0; a < scene->mNumAnimations; ++a) {
        const aiAnimation& animation = *scene->mAnimations[a];
        names.emplace_back(animation.mName.C_Str());
        EXPECT_GT(animation.mDuration, 0.0) << names.back();
        // The engine never applies a channel of the root node.
        EXPECT_EQ(Channel(animation, scene->mRootNode->mName.C_Str()), nullptr) << names.back();
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Idle", "Walk", "Wave"}));
}

TEST_F(CharacterModel, WalkSwingsTheLegsInOpposition)
{
    ASSERT_EQ(scene->mNumAnimations, 3u);
    const aiAnimation& walk = *scene->mAnimations[1];
    const aiNodeAnim* left = Channel(walk, "LeftLeg");
    const aiNodeAnim* right = Channel(walk, "RightLeg");
    ASSERT_TRUE(left && right);
    ASSERT_GE(left->mNumRotationKeys, 3u);
    ASSERT_EQ(left->mNumRotationKeys, right->mNumRotationKeys);
    // At the first key the legs are turned equally about X in opposite directions.
    const aiQuaternion& l = left->mRotationKeys[0].mValue;
    const aiQuaternion& r = right->mRotationKeys[0].mValue;
    EXPECT_GT(std::abs(l.x), 0.1f);
    EXPECT_NEAR(l.x, -r.x, 1e-5f);
    EXPECT_NEAR(l.w, r.w, 1e-5f);
    // The cycle ends where it starts, so looping shows no jump.
    const aiQuaternion& last = left->mRotationKeys[left->mNumRotationKeys - 1].mValue;
    EXPECT_NEAR(last.x, l.x, 1e-5f);
}

struct PropCase {
    const char* path;
    aiVector3D size;
};
// Test names and failure messages show the file, not the struct's bytes.
void PrintTo(const PropCase& c, std::ostream* out) { *out << c.path; }

class PropModel : public ::testing::TestWithParam<PropCase> {};

// Props are centred boxes whose size matches the colliders the demo scene gives them.
TEST_P(PropModel, IsATexturedCentredBoxOfItsSize)
{
    Assimp::Importer importer;
    const aiScene* scene = Import(importer, GetParam().path);
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->mNumMeshes, 1u);
    const aiMesh& mesh = *scene->mMeshes[0];
    EXPECT_EQ(mesh.mNumFaces, 12u);
    ASSERT_TRUE(mesh.HasTextureCoords(0));
    for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
        EXPECT_GE(mesh.mTextureCoords[0][v].x, 0.0f);
        EXPECT_LE(mesh.mTextureCoords[0][v].x, 1.0f);
        EXPECT_GE(mesh.mTextureCoords[0][v].y, 0.0f);
        EXPECT_LE(mesh.mTextureCoords[0][v].y, 1.0f);
    }
    const aiAABB box = Bounds(*scene);
    const aiVector3D size = GetParam().size;
    EXPECT_NEAR(box.mMax.x, size.x / 2, 1e-5f);
    EXPECT_NEAR(box.mMax.y, size.y / 2, 1e-5f);
    EXPECT_NEAR(box.mMax.z, size.z / 2, 1e-5f);
    EXPECT_NEAR(box.mMin.y, -size.y / 2, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Demo, PropModel,
                         ::testing::Values(PropCase{"assets/models/crate.obj", {1, 1, 1}},
                                           PropCase{"assets/models/floor.obj", {20, 0.2f, 20}}),
                         [](const auto& info) { return std::filesystem::path(info.param.path).stem().string(); });

// The top face of the crate shows the whole texture, the right way up: the OBJ's v runs up
// while the engine's textures start at the top row.
TEST(PropTexCoords, TopFaceMapsTheWholeImageUpright)
{
    Assimp::Importer importer;
    const aiScene* scene = Import(importer, "assets/models/crate.obj");
    ASSERT_NE(scene, nullptr);
    const aiMesh& mesh = *scene->mMeshes[0];
    int corners = 0;
    for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
        if (mesh.mNormals[v].y < 0.99f)
            continue;
        ++corners;
        // The far edge (−Z) of the top face is the image's top row, v = 0 after FlipUVs.
        EXPECT_FLOAT_EQ(mesh.mTextureCoords[0][v].y, mesh.mVertices[v].z < 0 ? 0.0f : 1.0f);
        EXPECT_FLOAT_EQ(mesh.mTextureCoords[0][v].x, mesh.mVertices[v].x < 0 ? 0.0f : 1.0f);
    }
    EXPECT_EQ(corners, 4);
}

} // namespace
