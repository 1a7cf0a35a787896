/*
 * Appends boxes to a mesh as six separate quads, built from a table of face directions, so that
 * each face has its own normals and texture corners.
 */
#include "tools/MeshData.h"

namespace Lmf {

namespace {

struct BoxFace {
    glm::vec3 normal;
    glm::vec3 right; // texture u grows along right
    glm::vec3 up;    // texture v grows against up
};

// right x up = normal, so each face's two triangles wind counter-clockwise seen from outside.
constexpr BoxFace kBoxFaces[] = {
    {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
    {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
    {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
};

// Expects an axis-aligned unit vector; abs makes the direction's sign irrelevant. Size (2, 4, 6)
// along (0, 0, -1) gives 3.
float HalfExtentAlong(glm::vec3 axis, glm::vec3 size) { return glm::dot(glm::abs(axis), size * 0.5f); }

} // namespace

void AppendBox(MeshData& mesh, glm::vec3 center, glm::vec3 size, UvRect sides, UvRect front)
{
    for (const BoxFace& face : kBoxFaces) {
        const UvRect uv = face.normal.z > 0.0f ? front : sides;
        const glm::vec3 middle = center + face.normal * HalfExtentAlong(face.normal, size);
        const glm::vec3 right = face.right * HalfExtentAlong(face.right, size);
        const glm::vec3 up = face.up * HalfExtentAlong(face.up, size);
        // Taken before the corners are added, so the indices stay right in a mesh that already
        // holds boxes.
        const auto base = static_cast<std::uint32_t>(mesh.positions.size());

        mesh.positions.insert(mesh.positions.end(),
                              {middle - right - up, middle + right - up, middle + right + up, middle - right + up});
        // Same corner order as the positions, starting at the lower left; the lower corners take
        // max.y because v grows downward.
        mesh.uvs.insert(mesh.uvs.end(), {{uv.min.x, uv.max.y}, {uv.max.x, uv.max.y}, {uv.max.x, uv.min.y}, {uv.min.x, uv.min.y}});
        mesh.normals.insert(mesh.normals.end(), 4, face.normal);
        mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
}

void AppendBox(MeshData& mesh, glm::vec3 center, glm::vec3 size, UvRect uv)
{
    AppendBox(mesh, center, size, uv, uv);
}

} // namespace Lmf
