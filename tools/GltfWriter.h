#pragma once
// glTF 2.0 output for a skinned model: one .gltf text file with its buffer embedded as base64.

#include <filesystem>
#include <string>

#include "tools/SkinnedModel.h"

namespace Lmf {

// The file's root node is named rootName and holds the mesh node and the top joints, so that
// every joint, including the top one, can be animated. False if the file cannot be written.
bool WriteSkinnedGltf(const std::filesystem::path& path, const SkinnedModel& model, const std::string& rootName);

std::string EncodeBase64(const std::vector<std::uint8_t>& bytes);

} // namespace Lmf
