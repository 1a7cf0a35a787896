#pragma once
// Writes the demo content (models, textures, scripts, a sound and the quick-save scene) into
// an asset folder. Files that already exist are left alone, so the user's own scene and any
// edited script survive; delete a file to have it made again.

#include <filesystem>
#include <vector>

namespace Lmf {

struct DemoAssetsReport {
    std::vector<std::filesystem::path> written;
    std::vector<std::filesystem::path> kept;   // already there, not touched
    std::vector<std::filesystem::path> failed; // could not be written
};

DemoAssetsReport GenerateDemoAssets(const std::filesystem::path& folder);

} // namespace Lmf
