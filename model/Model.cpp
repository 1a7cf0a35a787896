/*
 * Hands each call on to the ModelData it owns, which holds the imported scene, the mesh and the
 * palette. The getters return references into it, so they must not outlive the Model.
 */
#include "model/Model.h"

#include "model/ModelData.h"

namespace Lmf {

Model::Model(const std::string& path, GpuUpload upload) : data(std::make_unique<ModelData>(path))
{
    if (upload == GpuUpload::Now && Imported())
        Upload();
}

// Defaulted here, where ModelData is a complete type, because unique_ptr cannot delete an
// incomplete one.
Model::~Model() = default;

bool Model::Imported() const { return data->scene != nullptr; }

void Model::UpdateAnimation(MeshComponent& mesh) { data->UpdateAnimation(mesh); }

const std::vector<Vertex>& Model::Vertices() const { return data->vertices; }
const std::vector<std::uint32_t>& Model::Indices() const { return data->indices; }
const std::vector<std::string>& Model::AnimationNames() const { return data->animationNames; }
const std::map<std::string, BoneInfo>& Model::Bones() const { return data->boneInfoMap; }
const std::vector<glm::mat4>& Model::Palette() const { return data->finalBoneMatrices; }

} // namespace Lmf
