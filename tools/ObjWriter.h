#pragma once
// Wavefront OBJ output for static meshes.

#include <filesystem>
#include <string>

#include "tools/MeshData.h"

namespace Lmf {

// Writes positions, normals and texture coordinates as one object; false if the file
// cannot be written.
bool WriteObj(const std::filesystem::path& path, const MeshData& mesh, const std::string& objectName);

} // namespace Lmf
