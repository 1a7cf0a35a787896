#pragma once
// Triangle meshes built from boxes, shared by the OBJ and glTF writers.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace Lmf {

// A rectangle of texture space, v measured downward from the image's top row.
struct UvRect {
    glm::vec2 min{0.0f, 0.0f};
    glm::vec2 max{1.0f, 1.0f};
};

struct MeshData {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs; // v downward, as in glTF
    std::vector<std::uint32_t> indices;
    std::vector<std::uint8_t> joints; // one bone per vertex; filled only for skinned meshes
};

// Appends an axis-aligned box with four vertices per face (flat normals). Every face maps the
// whole of sides, except the +Z face, which maps front.
void AppendBox(MeshData& mesh, glm::vec3 center, glm::vec3 size, UvRect sides, UvRect front);
void AppendBox(MeshData& mesh, glm::vec3 center, glm::vec3 size, UvRect uv = {});

} // namespace Lmf
