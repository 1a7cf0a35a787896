// Sampling an imported skeletal animation into the skinning palette.

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include <assimp/scene.h>

#include "model/AssimpConvert.h"
#include "model/KeyframeSampling.h"
#include "model/MatrixProduct.h"
#include "model/ModelData.h"

namespace Lmf {

namespace {

// Used when the file leaves the tick rate unspecified.
constexpr float kDefaultTicksPerSecond = 25.0f;

std::string NameOf(const aiString& name) { return std::string(name.data, name.length); }

// The parent of each node is the one whose children list holds it: some importers set
// aiNode::mParent to another node, or to one that comes later in the walk.
void AppendPreOrder(const aiNode* node, std::uint32_t parent, std::vector<const aiNode*>& out,
                    std::vector<std::uint32_t>& parentOf)
{
    const auto index = static_cast<std::uint32_t>(out.size());
    out.push_back(node);
    parentOf.push_back(parent);
    for (unsigned int i = 0; i < node->mNumChildren; ++i)
        AppendPreOrder(node->mChildren[i], index, out, parentOf);
}

} // namespace

std::vector<PoseNode> BuildPoseNodes(const aiNode* root, const std::map<std::string, BoneInfo>& bones)
{
    std::vector<const aiNode*> order;
    std::vector<std::uint32_t> parentOf;
    AppendPreOrder(root, 0, order, parentOf);
    std::vector<const BoneInfo*> boneOf(order.size(), nullptr);
    for (std::uint32_t i = 0; i < order.size(); ++i) {
        const auto bone = bones.find(order[i]->mName.C_Str());
        if (bone != bones.end() && bone->second.id < MAX_BONES)
            boneOf[i] = &bone->second;
    }
    std::vector<bool> reachesPalette(order.size(), false);
    reachesPalette[0] = true; // the walk starts at the root
    for (std::size_t i = order.size(); i-- > 0;) {
        if (boneOf[i])
            reachesPalette[i] = true;
        if (reachesPalette[i] && i > 0)
            reachesPalette[parentOf[i]] = true;
    }

    std::vector<PoseNode> poseNodes;
    std::vector<std::uint32_t> poseIndexOf(order.size(), 0);
    for (std::uint32_t i = 0; i < order.size(); ++i) {
        if (!reachesPalette[i])
            continue;
        poseIndexOf[i] = static_cast<std::uint32_t>(poseNodes.size());
        PoseNode pose;
        pose.node = order[i];
        pose.transform = ToGlm(order[i]->mTransformation);
        if (boneOf[i]) {
            pose.paletteSlot = boneOf[i]->id;
            pose.boneOffset = boneOf[i]->offset;
        }
        pose.parent = poseIndexOf[parentOf[i]];
        pose.subtreeEnd = poseIndexOf[i] + 1;
        poseNodes.push_back(pose);
    }
    for (std::size_t i = poseNodes.size(); i-- > 1;) {
        PoseNode& parent = poseNodes[poseNodes[i].parent];
        parent.subtreeEnd = std::max(parent.subtreeEnd, poseNodes[i].subtreeEnd);
    }
    return poseNodes;
}

// Resolves, once, what each update would otherwise look up by name: every node's bone slot and,
// per animation, every node's channel (the first channel naming it).
void ModelData::BuildAnimationTables()
{
    poseNodes = BuildPoseNodes(scene->mRootNode, boneInfoMap);
    localPoses.resize(poseNodes.size());
    globalPoses.resize(poseNodes.size());

    nodeChannels.resize(scene->mNumAnimations);
    for (unsigned int a = 0; a < scene->mNumAnimations; ++a) {
        const aiAnimation* animation = scene->mAnimations[a];
        std::unordered_map<std::string, const aiNodeAnim*> channelByName;
        for (unsigned int c = 0; c < animation->mNumChannels; ++c)
            channelByName.try_emplace(NameOf(animation->mChannels[c]->mNodeName), animation->mChannels[c]);
        auto& channels = nodeChannels[a];
        channels.assign(poseNodes.size(), ChannelSampler{});
        // The root keeps its static transformation, so index 0 never gets a channel.
        for (std::size_t i = 1; i < poseNodes.size(); ++i) {
            const auto found = channelByName.find(NameOf(poseNodes[i].node->mName));
            if (found != channelByName.end())
                channels[i] = MakeChannelSampler(*found->second, poseNodes[i].node->mTransformation);
        }
    }
}

void ModelData::UpdateAnimation(MeshComponent& mesh)
{
    if (!scene || !scene->mAnimations || scene->mNumAnimations == 0 || mesh.animationIndex < 0 ||
        mesh.animationIndex >= static_cast<std::int32_t>(scene->mNumAnimations))
        return;
    const aiAnimation* animation = scene->mAnimations[mesh.animationIndex];
    const float ticksPerSecond =
        animation->mTicksPerSecond != 0.0 ? static_cast<float>(animation->mTicksPerSecond) : kDefaultTicksPerSecond;
    const float duration = static_cast<float>(animation->mDuration);
    mesh.durationFrames = duration;

    float end = (mesh.endFrame > 0.0f && mesh.endFrame <= duration) ? mesh.endFrame : duration;
    float start = mesh.startFrame;
    if (!(start < end)) {
        start = 0.0f;
        end = duration;
    }

    float t = 0.0f;
    if (mesh.loop) {
        const float length = end - start;
        // A zero-length range (an animation of duration 0) shows its start instead of a NaN pose.
        t = length != 0.0f ? std::fmod(ticksPerSecond * mesh.time, length) + start : start;
    } else {
        t = ticksPerSecond * mesh.time + start;
        if (t > end) {
            t = end;
            mesh.playing = false;
        }
    }
    mesh.currentFrame = t;

    CalculateBoneTransform(0, glm::mat4(1.0f), nodeChannels[static_cast<std::size_t>(mesh.animationIndex)], t);
}

// Samples every animated node of the subtree first, a loop of independent channels whose long
// chains of divisions and sines the processor overlaps, then multiplies down the tree.
void ModelData::CalculateBoneTransform(std::uint32_t nodeIndex, const glm::mat4& parentTransform,
                                   std::vector<ChannelSampler>& channels, float t)
{
    const std::uint32_t end = poseNodes[nodeIndex].subtreeEnd;
    for (std::uint32_t i = nodeIndex; i < end; ++i)
        if (channels[i].animated)
            localPoses[i] = SampleLocalTransform(channels[i], t);
    for (std::uint32_t i = nodeIndex; i < end; ++i) {
        const PoseNode& pose = poseNodes[i];
        const glm::mat4& parent = i == nodeIndex ? parentTransform : globalPoses[pose.parent];
        globalPoses[i] = Multiply(parent, channels[i].animated ? localPoses[i] : pose.transform);
        if (pose.paletteSlot >= 0)
            finalBoneMatrices[static_cast<std::size_t>(pose.paletteSlot)] =
                Multiply(Multiply(globalInverseTransform, globalPoses[i]), pose.boneOffset);
    }
}

} // namespace Lmf
