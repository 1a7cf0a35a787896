/*
 * Builds an Assimp scene by hand from plain fixture structs and exports it as a binary dump.
 * WriteAssbin assembles the root node, meshes and animations through one builder for each, and
 * these copy the fixture's vectors into raw arrays. Ownership of the arrays and objects passes to
 * the Assimp structs, whose destructors free them when the scene's unique_ptr goes. The fixture
 * itself is only read, and may be reused or dropped afterwards.
 */
#include "tests/model/SceneFixture.h"

#include <cmath>
#include <memory>

#include <assimp/Exporter.hpp>
#include <assimp/material.h>
#include <assimp/scene.h>

namespace LmfTest {

namespace {

// The caller owns the result, which must be released with delete[], as Assimp's destructors do. An
// empty vector gives a zero-length array, not a null pointer.
template <typename T>
T* CopyArray(const std::vector<T>& items)
{
    T* out = new T[items.size()];
    std::copy(items.begin(), items.end(), out);
    return out;
}

aiNode* BuildNode(const FixtureNode& source)
{
    auto* node = new aiNode(source.name);
    node->mTransformation = source.transform;
    node->mNumMeshes = static_cast<unsigned>(source.meshes.size());
    node->mMeshes = CopyArray(source.meshes);
    std::vector<aiNode*> children;
    for (const FixtureNode& child : source.children)
        children.push_back(BuildNode(child));
    // addChildren copies the pointers and sets this node as the parent of each child, so the
    // temporary vector may go out of scope.
    if (!children.empty())
        node->addChildren(static_cast<unsigned>(children.size()), children.data());
    return node;
}

// Fills in positions, triangles and bones only. Normals are left out, and the material index keeps
// its default of 0, which matches the single material made in WriteAssbin.
aiMesh* BuildMesh(const FixtureMesh& source)
{
    auto* mesh = new aiMesh();
    mesh->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
    mesh->mNumVertices = static_cast<unsigned>(source.positions.size());
    mesh->mVertices = CopyArray(source.positions);
    mesh->mNumFaces = static_cast<unsigned>(source.triangles.size());
    mesh->mFaces = new aiFace[mesh->mNumFaces];
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
        mesh->mFaces[f].mNumIndices = 3;
        // The fixed-size triple goes through a temporary vector because CopyArray takes vectors.
        // Each face needs an index array of its own, since aiFace deletes it.
        mesh->mFaces[f].mIndices = CopyArray(std::vector<unsigned>(source.triangles[f].begin(), source.triangles[f].end()));
    }
    mesh->mNumBones = static_cast<unsigned>(source.bones.size());
    // aiMesh deletes the bone array only when it counts bones.
    mesh->mBones = mesh->mNumBones ? new aiBone*[mesh->mNumBones] : nullptr;
    for (unsigned b = 0; b < mesh->mNumBones; ++b) {
        const FixtureBone& from = source.bones[b];
        auto* bone = new aiBone();
        bone->mName = aiString(from.name);
        bone->mOffsetMatrix = from.offset;
        bone->mNumWeights = static_cast<unsigned>(from.weights.size());
        bone->mWeights = new aiVertexWeight[bone->mNumWeights];
        // The first value of a pair is an index into the positions of this same mesh; it is not
        // checked here.
        for (unsigned w = 0; w < bone->mNumWeights; ++w)
            bone->mWeights[w] = aiVertexWeight(from.weights[w].first, from.weights[w].second);
        mesh->mBones[b] = bone;
    }
    return mesh;
}

// Duration and key times are in ticks. The tick rate is copied as it is, so 0 reaches the file as
// 0.
aiAnimation* BuildAnimation(const FixtureAnimation& source)
{
    auto* animation = new aiAnimation();
    animation->mName = aiString(source.name);
    animation->mDuration = source.duration;
    animation->mTicksPerSecond = source.ticksPerSecond;
    animation->mNumChannels = static_cast<unsigned>(source.channels.size());
    animation->mChannels = new aiNodeAnim*[animation->mNumChannels];
    for (unsigned c = 0; c < animation->mNumChannels; ++c) {
        const FixtureChannel& from = source.channels[c];
        auto* channel = new aiNodeAnim();
        channel->mNodeName = aiString(from.node);
        channel->mNumPositionKeys = static_cast<unsigned>(from.positions.size());
        channel->mPositionKeys = CopyArray(from.positions);
        channel->mNumRotationKeys = static_cast<unsigned>(from.rotations.size());
        channel->mRotationKeys = CopyArray(from.rotations);
        channel->mNumScalingKeys = static_cast<unsigned>(from.scalings.size());
        channel->mScalingKeys = CopyArray(from.scalings);
        animation->mChannels[c] = channel;
    }
    return animation;
}

} // namespace

std::filesystem::path WriteAssbin(const FixtureScene& source, const TempDir& dir, const std::string& name)
{
    auto scene = std::make_unique<aiScene>();
    scene->mRootNode = BuildNode(source.root);
    scene->mNumMaterials = 1;
    // One empty material is enough, since every mesh built here refers to index 0.
    scene->mMaterials = new aiMaterial*[1]{new aiMaterial()};
    scene->mNumMeshes = static_cast<unsigned>(source.meshes.size());
    scene->mMeshes = new aiMesh*[scene->mNumMeshes];
    for (unsigned m = 0; m < scene->mNumMeshes; ++m)
        scene->mMeshes[m] = BuildMesh(source.meshes[m]);
    scene->mNumAnimations = static_cast<unsigned>(source.animations.size());
    scene->mAnimations = new aiAnimation*[scene->mNumAnimations];
    for (unsigned a = 0; a < scene->mNumAnimations; ++a)
        scene->mAnimations[a] = BuildAnimation(source.animations[a]);

    const std::filesystem::path path = dir.path() / name;
    Assimp::Exporter exporter;
    // A failed export marks the running test as failed but does not stop it, so the path is
    // returned even when there may be no file behind it.
    if (exporter.Export(scene.get(), "assbin", path.string()) != aiReturn_SUCCESS)
        ADD_FAILURE() << "could not write fixture " << path << ": " << exporter.GetErrorString();
    return path;
}

aiMatrix4x4 Translation(float x, float y, float z)
{
    aiMatrix4x4 m;
    aiMatrix4x4::Translation(aiVector3D(x, y, z), m);
    return m;
}

aiMatrix4x4 Scaling(float s)
{
    aiMatrix4x4 m;
    aiMatrix4x4::Scaling(aiVector3D(s, s, s), m);
    return m;
}

aiQuaternion RotationZ(float degrees)
{
    // Assimp takes the angle in radians: 90 degrees become about 1.5708, giving a quaternion with
    // w and z both near 0.7071.
    return aiQuaternion(aiVector3D(0.0f, 0.0f, 1.0f), degrees * 3.14159265f / 180.0f);
}

} // namespace LmfTest
