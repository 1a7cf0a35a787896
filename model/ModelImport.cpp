// Importing a model file: all meshes merged in node order into one vertex and index array, with
// the bone table the animation sampler needs.

#include <string>

#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include "model/AssimpConvert.h"
#include "model/ModelData.h"
#include "base/ConsoleLog.h"

namespace Lmf {

namespace {

constexpr unsigned int kImportFlags = aiProcess_JoinIdenticalVertices | aiProcess_Triangulate |
                                      aiProcess_GenNormals | aiProcess_LimitBoneWeights | aiProcess_FlipUVs;
static_assert(kImportFlags == 0x0080022A);

Vertex MakeVertex(const aiMesh* mesh, unsigned int i)
{
    Vertex vertex{};
    const aiVector3D& p = mesh->mVertices[i];
    vertex.position = {p.x, p.y, p.z};
    vertex.normal = {0.0f, 1.0f, 0.0f};
    if (mesh->HasNormals()) {
        const aiVector3D& n = mesh->mNormals[i];
        vertex.normal = {n.x, n.y, n.z};
    }
    if (mesh->HasTextureCoords(0))
        vertex.texCoords = {mesh->mTextureCoords[0][i].x, mesh->mTextureCoords[0][i].y};
    for (int slot = 0; slot < MAX_BONE_INFLUENCE; ++slot) {
        vertex.boneIds[slot] = -1;
        vertex.weights[slot] = 0.0f;
    }
    return vertex;
}

void AddInfluence(Vertex& vertex, std::int32_t boneId, float weight)
{
    for (int slot = 0; slot < MAX_BONE_INFLUENCE; ++slot) {
        if (vertex.boneIds[slot] < 0) {
            vertex.boneIds[slot] = boneId;
            vertex.weights[slot] = weight;
            return;
        }
    }
}

// Why the node tree under node cannot be walked, or nothing when it can. Both walks (the meshes
// here, the pose nodes for animation) follow every child and mesh index without looking:
// Assimp 5.2's RAW reader leaves null children, and a node may name a mesh the scene lacks.
// Assimp's own validation step would catch these too, but it also refuses files that load well.
std::string TreeFault(const aiScene& scene, const aiNode& node)
{
    const std::string name = "node \"" + std::string(node.mName.C_Str()) + "\"";
    for (unsigned int i = 0; i < node.mNumMeshes; ++i) {
        const unsigned int mesh = node.mMeshes[i];
        if (mesh >= scene.mNumMeshes || !scene.mMeshes[mesh])
            return name + " names mesh " + std::to_string(mesh) + " of " + std::to_string(scene.mNumMeshes);
    }
    for (unsigned int i = 0; i < node.mNumChildren; ++i) {
        if (!node.mChildren[i])
            return name + " has a null child (" + std::to_string(i + 1) + " of " + std::to_string(node.mNumChildren) +
                   ")";
        if (std::string fault = TreeFault(scene, *node.mChildren[i]); !fault.empty())
            return fault;
    }
    return {};
}

// Why an import is refused, or nothing when its scene can be used; Assimp's own text first.
std::string ImportFault(const Assimp::Importer& importer, const aiScene* imported)
{
    const std::string said = importer.GetErrorString();
    if (!imported)
        return said.empty() ? "the file could not be imported" : said;
    if (imported->mFlags & AI_SCENE_FLAGS_INCOMPLETE)
        return said.empty() ? "incomplete scene" : "incomplete scene: " + said;
    if (!imported->mRootNode)
        return "no root node";
    return TreeFault(*imported, *imported->mRootNode);
}

} // namespace

ModelData::ModelData(const std::string& path)
{
    const aiScene* imported = importer.ReadFile(path, kImportFlags);
    if (const std::string fault = ImportFault(importer, imported); !fault.empty()) {
        PrintError("ERREUR ASSIMP: " + path + ": " + fault);
        importer.FreeScene();
        return;
    }
    scene = imported;
    globalInverseTransform = glm::inverse(ToGlm(scene->mRootNode->mTransformation));
    for (unsigned int i = 0; i < scene->mNumAnimations; ++i)
        animationNames.emplace_back(scene->mAnimations[i]->mName.C_Str());
    finalBoneMatrices.assign(MAX_BONES, glm::mat4(1.0f));
    ProcessNode(scene->mRootNode);
    // Imported, yet the draw skips points and lines: without a word the model would just be missing.
    if (indices.empty())
        PrintLine("Model " + path + " draws nothing: it holds " +
                  (vertices.empty() ? "no vertices" : "only points or lines"));
    BuildAnimationTables();
}

void ModelData::ProcessNode(const aiNode* node)
{
    for (unsigned int i = 0; i < node->mNumMeshes; ++i)
        ProcessMesh(scene->mMeshes[node->mMeshes[i]]);
    for (unsigned int i = 0; i < node->mNumChildren; ++i)
        ProcessNode(node->mChildren[i]);
}

void ModelData::ProcessMesh(const aiMesh* mesh)
{
    std::vector<Vertex> meshVertices;
    meshVertices.reserve(mesh->mNumVertices);
    for (unsigned int i = 0; i < mesh->mNumVertices; ++i)
        meshVertices.push_back(MakeVertex(mesh, i));
    ExtractBoneWeights(meshVertices, mesh);

    const auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.insert(vertices.end(), meshVertices.begin(), meshVertices.end());
    for (unsigned int f = 0; f < mesh->mNumFaces; ++f) {
        const aiFace& face = mesh->mFaces[f];
        // Points and lines would shift every later triangle of the list.
        if (face.mNumIndices < 3)
            continue;
        for (unsigned int k = 0; k < face.mNumIndices; ++k)
            indices.push_back(base + face.mIndices[k]);
    }
}

void ModelData::ExtractBoneWeights(std::vector<Vertex>& meshVertices, const aiMesh* mesh)
{
    for (unsigned int b = 0; b < mesh->mNumBones; ++b) {
        const aiBone* bone = mesh->mBones[b];
        const auto [entry, inserted] = boneInfoMap.try_emplace(bone->mName.C_Str());
        if (inserted) {
            entry->second.id = boneCounter++;
            entry->second.offset = ToGlm(bone->mOffsetMatrix);
        }
        for (unsigned int w = 0; w < bone->mNumWeights; ++w) {
            const aiVertexWeight& weight = bone->mWeights[w];
            if (weight.mVertexId < meshVertices.size())
                AddInfluence(meshVertices[weight.mVertexId], entry->second.id, weight.mWeight);
        }
    }
}

} // namespace Lmf
