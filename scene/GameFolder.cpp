/*
 * Climbs a scene path by folder names alone, without checking that anything exists.
 */
#include "scene/GameFolder.h"

namespace Lmf {

std::optional<std::filesystem::path> GameFolderOf(const std::filesystem::path& scenePath)
{
    // Made absolute first, as a bare "a.json" has no parent folders to compare.
    const std::filesystem::path scenes = std::filesystem::absolute(scenePath).lexically_normal().parent_path();
    const std::filesystem::path assets = scenes.parent_path();
    if (scenes.filename() != "scenes" || assets.filename() != "assets")
        return std::nullopt;
    return assets.parent_path();
}

} // namespace Lmf
