#pragma once
// The inside of a Model, private to model/: the importer that keeps the file's node tree alive,
// the CPU mesh, the GL objects and the tables the animation sampler walks.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <assimp/Importer.hpp>
#include <glm/glm.hpp>

#include "model/GlHandle.h"
#include "model/KeyframeSampling.h"
#include "model/Vertex.h"
#include "scene/Components.h"

struct aiMesh;
struct aiNode;
struct aiScene;

namespace Lmf {

// A node of the imported tree as the animation sampler walks it: everything an update needs,
// resolved once at load so an update does no name comparisons.
struct PoseNode {
    const aiNode* node = nullptr;
    glm::mat4 transform{1.0f};     // the node's static transformation, column-major
    std::int32_t paletteSlot = -1; // bone id written by this node, -1 if none (or id >= MAX_BONES)
    glm::mat4 boneOffset{1.0f};
    std::uint32_t parent = 0;      // index into poseNodes; the root's is unused
    std::uint32_t subtreeEnd = 0;  // the node's subtree is poseNodes[own index, subtreeEnd)
};

// The node tree under root in pre-order, each node's parent the node whose children list holds
// it. Subtrees holding no bone of the palette are left out: nothing they compute is ever written.
std::vector<PoseNode> BuildPoseNodes(const aiNode* root, const std::map<std::string, BoneInfo>& bones);

class ModelData {
public:
    explicit ModelData(const std::string& path);

    void UpdateAnimation(MeshComponent& mesh);
    // Poses the subtree of poseNodes[nodeIndex] under parentTransform at tick t.
    void CalculateBoneTransform(std::uint32_t nodeIndex, const glm::mat4& parentTransform,
                                std::vector<ChannelSampler>& channels, float t);

    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<std::string> animationNames;
    std::map<std::string, BoneInfo> boneInfoMap;
    std::int32_t boneCounter = 0;
    std::vector<glm::mat4> finalBoneMatrices;
    Assimp::Importer importer;
    const aiScene* scene = nullptr;
    glm::mat4 globalInverseTransform{1.0f};
    // Declared in this order so they are deleted index buffer first, vertex array last.
    GlVertexArray vao;
    GlBuffer vbo;
    GlBuffer ebo;

    // The node tree in pre-order (root first) without the subtrees that hold no palette bone and,
    // per animation, each node's channel (none when the node is not animated; never for the root,
    // whose channel is not applied).
    std::vector<PoseNode> poseNodes;
    std::vector<std::vector<ChannelSampler>> nodeChannels;
    // Each node's sampled local and global transforms during an update, allocated once.
    std::vector<glm::mat4> localPoses;
    std::vector<glm::mat4> globalPoses;

private:
    void ProcessNode(const aiNode* node);
    void ProcessMesh(const aiMesh* mesh);
    void ExtractBoneWeights(std::vector<Vertex>& meshVertices, const aiMesh* mesh);
    void BuildAnimationTables();
};

} // namespace Lmf
