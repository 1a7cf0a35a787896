#pragma once
// One model file imported into a single GPU mesh, with its bone table and the skinning palette
// that the imported skeletal animations are sampled into. The importer and the sampler's tables
// stay behind model/ModelData.h, so no user of a Model compiles Assimp's headers.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "model/Vertex.h"
#include "scene/Components.h"

namespace Lmf {

// Whether construction also creates the GL objects (needs a current context) or leaves that to a
// later Model::Upload, so the CPU side can be used without a context.
enum class GpuUpload { Now, Later };

class ModelData;

class Model {
public:
    // A file that does not import is reported on standard output and gives an empty model that
    // makes no GL call.
    explicit Model(const std::string& path, GpuUpload upload = GpuUpload::Now);
    ~Model();
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    bool Imported() const;

    // Creates the vertex array and its two buffers from the CPU copies; needs a current context.
    void Upload();
    // Draws every triangle with the current program and leaves the vertex array bound; a model
    // that was never uploaded draws nothing.
    void Draw() const;
    // Binds the vertex array for a caller that adds its own attributes and draw (instances);
    // false, binding nothing, for a model that was never uploaded.
    bool BindVertexArray() const;

    // Samples the component's animation and range at its clock into the palette.
    void UpdateAnimation(MeshComponent& mesh);

    // All meshes merged in node order; the indices hold whole triangles only.
    const std::vector<Vertex>& Vertices() const;
    const std::vector<std::uint32_t>& Indices() const;
    const std::vector<std::string>& AnimationNames() const; // in file order
    // Every bone that weighs a vertex, by name; ids count up in order of first use.
    const std::map<std::string, BoneInfo>& Bones() const;
    // MAX_BONES matrices once imported (identities until the first update), empty otherwise.
    const std::vector<glm::mat4>& Palette() const;

private:
    std::unique_ptr<ModelData> data;
};

} // namespace Lmf
