/*
 * Writes a mesh as OBJ text: all positions, texture coordinates and normals first, then the faces
 * that refer to them.
 */
#include "tools/ObjWriter.h"

#include <fstream>

namespace Lmf {

bool WriteObj(const std::filesystem::path& path, const MeshData& mesh, const std::string& objectName)
{
    std::ofstream out(path);
    if (!out)
        return false;
    out << "# Made by make_demo_assets\no " << objectName << "\n";
    for (const glm::vec3& p : mesh.positions)
        out << "v " << p.x << ' ' << p.y << ' ' << p.z << "\n";
    // OBJ counts v upward from the image's bottom row.
    for (const glm::vec2& uv : mesh.uvs)
        out << "vt " << uv.x << ' ' << 1.0f - uv.y << "\n";
    for (const glm::vec3& n : mesh.normals)
        out << "vn " << n.x << ' ' << n.y << ' ' << n.z << "\n";
    // The bound skips an incomplete triangle at the end and also copes with an empty index list.
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        out << 'f';
        for (std::size_t k = 0; k < 3; ++k) {
            // OBJ counts from 1, and one number serves all three lists because they run parallel.
            const std::uint32_t v = mesh.indices[i + k] + 1;
            out << ' ' << v << '/' << v << '/' << v;
        }
        out << "\n";
    }
    return static_cast<bool>(out.flush());
}

} // namespace Lmf
