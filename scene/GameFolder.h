#pragma once
// Where a game lives: the folder that holds its assets/, found from one of its scene files.

#include <filesystem>
#include <optional>

namespace Lmf {

// The folder holding the assets/ folder whose scenes/ holds the scene file at scenePath
// (relative paths against the working folder); none when the scene is not in a scenes/ folder
// under an assets/ folder. A game's files name each other by paths from that folder.
std::optional<std::filesystem::path> GameFolderOf(const std::filesystem::path& scenePath);

} // namespace Lmf
