/*
 * Computes a bone palette for one moment of an animation by walking the node tree from the root
 * and multiplying each node's local matrix onto its parent's. Construction imports the file and
 * numbers the bones; UpdateAnimation then turns the component's clock into a time in ticks, writes
 * the frame state back to the component and starts the recursion, which fills the palette slots of
 * nodes that are bones. The importer owns the scene, so the node, mesh and channel pointers hold
 * only as long as the ReferenceModel does. A failed import leaves the scene null, and updates then
 * do nothing.
 */
#pragma once
// The animation update written the direct way, as a yardstick for the engine's: the file is read
// again with the engine's import flags, and every update searches each node's channel by name,
// looks bones up by name, and decomposes the static transformation of every animated node. Used
// by the tests (palettes must match bit for bit) and by the benchmark (the engine must beat it).

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "model/AssimpConvert.h"
#include "model/Model.h"

namespace LmfTest {

// The imported file with its bone table, built the way the engine numbers bones (in node order,
// each mesh's bones in turn, an id at a name's first use), and a palette of its own.
struct ReferenceModel {
    explicit ReferenceModel(const std::string& path)
    {
        scene = importer.ReadFile(path, aiProcess_JoinIdenticalVertices | aiProcess_Triangulate |
                                            aiProcess_GenNormals | aiProcess_LimitBoneWeights | aiProcess_FlipUVs);
        if (!scene || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE) || !scene->mRootNode) {
            scene = nullptr;
            return;
        }
        globalInverseTransform = glm::inverse(Lmf::ToGlm(scene->mRootNode->mTransformation));
        // Slots that no bone writes keep the identity.
        palette.assign(Lmf::MAX_BONES, glm::mat4(1.0f));
        NumberBones(scene->mRootNode);
    }
    void NumberBones(const aiNode* node)
    {
        for (unsigned m = 0; m < node->mNumMeshes; ++m) {
            const aiMesh* mesh = scene->mMeshes[node->mMeshes[m]];
            for (unsigned b = 0; b < mesh->mNumBones; ++b) {
                // A name met again keeps its first id and offset matrix, because try_emplace
                // leaves an existing entry alone. On insertion the map has already grown, so
                // size() - 1 gives 0 for the first bone, 1 for the second and so on.
                const auto [entry, inserted] = bones.try_emplace(mesh->mBones[b]->mName.C_Str());
                if (inserted)
                    entry->second = {static_cast<std::int32_t>(bones.size() - 1), Lmf::ToGlm(mesh->mBones[b]->mOffsetMatrix)};
            }
        }
        for (unsigned i = 0; i < node->mNumChildren; ++i)
            NumberBones(node->mChildren[i]);
    }
    void UpdateAnimation(Lmf::MeshComponent& mesh);
    const std::vector<glm::mat4>& Palette() const { return palette; }

    Assimp::Importer importer;
    const aiScene* scene = nullptr;
    std::map<std::string, Lmf::BoneInfo> bones;
    glm::mat4 globalInverseTransform{1.0f};
    std::vector<glm::mat4> palette;
};

// Finds the pair of keys around t and how far t lies between them. It needs at least two keys, in
// rising time order. With keys at 0, 10 and 20, t = 15 gives j = 1 and f = 0.5, while t = 10
// already starts the second segment with j = 1 and f = 0. A time before the first key gives j = 0
// and a negative f, which the clamp raises to 0.
template <typename Key>
void ReferenceSegment(const Key* keys, unsigned count, float t, unsigned& j, float& f)
{
    j = 0;
    while (j + 1 < count && !(t < static_cast<float>(keys[j + 1].mTime)))
        ++j;
    // Without this, keys[j + 1] below would lie past the end of the array.
    if (j + 1 == count)
        j = 0;
    f = (t - static_cast<float>(keys[j].mTime)) / static_cast<float>(keys[j + 1].mTime - keys[j].mTime);
    f = glm::clamp(f, 0.0f, 1.0f);
}

inline void ReferenceBoneTransform(ReferenceModel& model, const aiNode* node, const glm::mat4& parent,
                                   const aiAnimation* animation, float t)
{
    glm::mat4 local = Lmf::ToGlm(node->mTransformation);
    const aiNodeAnim* channel = nullptr;
    // The search ends at the first channel with the node's name; later ones of the same name are
    // ignored.
    for (unsigned c = 0; c < animation->mNumChannels && !channel; ++c)
        if (animation->mChannels[c]->mNodeName == node->mName)
            channel = animation->mChannels[c];

    // The root keeps its static transformation even when a channel names it. For other animated
    // nodes the decomposed values stand in for a track without keys, so a channel with rotation
    // keys alone keeps the node's own position.
    if (channel && node != model.scene->mRootNode) {
        aiVector3D scaling, position;
        aiQuaternion rotation;
        node->mTransformation.Decompose(scaling, rotation, position);
        unsigned j = 0;
        float f = 0.0f;
        if (channel->mNumRotationKeys == 1) {
            rotation = channel->mRotationKeys[0].mValue;
        } else if (channel->mNumRotationKeys >= 2) {
            ReferenceSegment(channel->mRotationKeys, channel->mNumRotationKeys, t, j, f);
            aiQuaternion q;
            aiQuaternion::Interpolate(q, channel->mRotationKeys[j].mValue, channel->mRotationKeys[j + 1].mValue, f);
            // Brings the interpolated quaternion back to unit length; one of length zero would
            // divide by zero and becomes the identity rotation instead.
            const float length = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
            rotation = length > 0.0f ? aiQuaternion(q.w / length, q.x / length, q.y / length, q.z / length)
                                     : aiQuaternion(1.0f, 0.0f, 0.0f, 0.0f);
        }
        if (channel->mNumPositionKeys == 1) {
            position = channel->mPositionKeys[0].mValue;
        } else if (channel->mNumPositionKeys >= 2) {
            ReferenceSegment(channel->mPositionKeys, channel->mNumPositionKeys, t, j, f);
            const aiVector3D& a = channel->mPositionKeys[j].mValue;
            const aiVector3D& b = channel->mPositionKeys[j + 1].mValue;
            position = aiVector3D(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f);
        }
        // Only translation and rotation enter the product: neither the decomposed scaling nor the
        // channel's scaling keys are used for an animated node.
        local = glm::translate(glm::mat4(1.0f), glm::vec3(position.x, position.y, position.z)) *
                glm::mat4_cast(glm::quat(rotation.w, rotation.x, rotation.y, rotation.z));
    }

    const glm::mat4 global = parent * local;
    // A node that is no bone still hands its global matrix on to its children. Ids from MAX_BONES
    // upward have no slot in the palette and are passed over.
    const auto bone = model.bones.find(std::string(node->mName.C_Str()));
    if (bone != model.bones.end() && bone->second.id < Lmf::MAX_BONES)
        model.palette[static_cast<std::size_t>(bone->second.id)] =
            model.globalInverseTransform * global * bone->second.offset;
    for (unsigned i = 0; i < node->mNumChildren; ++i)
        ReferenceBoneTransform(model, node->mChildren[i], global, animation, t);
}

inline void ReferenceModel::UpdateAnimation(Lmf::MeshComponent& mesh)
{
    // A missing scene or an index out of range returns before the component or the palette is
    // touched.
    if (!scene || scene->mNumAnimations == 0 || mesh.animationIndex < 0 ||
        static_cast<unsigned>(mesh.animationIndex) >= scene->mNumAnimations)
        return;
    const aiAnimation* animation = scene->mAnimations[mesh.animationIndex];
    // A tick rate of 0 means that the file gives none; 25 ticks a second are assumed then.
    const float tps = animation->mTicksPerSecond != 0.0 ? static_cast<float>(animation->mTicksPerSecond) : 25.0f;
    const float duration = static_cast<float>(animation->mDuration);
    mesh.durationFrames = duration;
    float start = mesh.startFrame;
    // An end frame of 0 or less, or one past the duration, stands for the end of the clip. If the
    // start then is not before the end, the whole clip is used, which also keeps a range of zero
    // or less out of fmodf.
    float end = mesh.endFrame > 0.0f && mesh.endFrame <= duration ? mesh.endFrame : duration;
    if (start >= end) {
        start = 0.0f;
        end = duration;
    }
    // With 25 ticks a second, a range of 10 to 40 and a time of 3 seconds, 75 ticks have passed.
    // Looping gives fmod(75, 30) + 10 = 25; without looping the sum of 85 is past the end, so t is
    // held at 40 and playing is switched off.
    float t = mesh.loop ? fmodf(tps * mesh.time, end - start) + start : tps * mesh.time + start;
    if (!mesh.loop && t > end) {
        t = end;
        mesh.playing = false;
    }
    mesh.currentFrame = t;
    ReferenceBoneTransform(*this, scene->mRootNode, glm::mat4(1.0f), animation, t);
}

} // namespace LmfTest
