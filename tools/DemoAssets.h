#pragma once
// Makes the demo content that is not checked in: the models, pictures and sounds of the demo
// scene and its games, and the quick-save scene with its environment file, first a copy of the
// shipped scenes/Demo.json. Files that already exist are left alone, so the user's own scene
// survives; delete a file to have it made again.

#include <filesystem>
#include <string>
#include <vector>

namespace Lmf {

struct DemoAssetsReport {
    std::vector<std::filesystem::path> written;
    std::vector<std::filesystem::path> kept;   // already there, not touched
    std::vector<std::filesystem::path> failed; // could not be written
};

// Writes whatever is missing of the generated content into the asset folder, which holds the
// shipped demo files.
DemoAssetsReport GenerateDemoAssets(const std::filesystem::path& folder);

// Where each generated file lies inside the asset folder.
std::vector<std::string> GeneratedDemoPaths();

// The demo as a clone has it after `make run`, in another folder: every file of the asset
// folder `shipped` that the generator does not make, copied into `folder` where missing, and
// then the generated ones.
DemoAssetsReport CopyDemoAssets(const std::filesystem::path& shipped, const std::filesystem::path& folder);

} // namespace Lmf
