#pragma once
// The quick-save scene file: a JSON array with one object per tagged entity.

#include <string>
#include <string_view>

#include "base/ReplaceFile.h"
#include "scene/Registry.h"
#include "scene/SceneDocument.h"

namespace Lmf {

inline constexpr const char* kQuickSavePath = "assets/scenes/QuickSave.json";

// Writes every tagged entity to path, flushed to the disk before it replaces the previous
// file, which survives a failed save.
FileResult SaveScene(Scene& scene, const std::string& path);

// Replaces the scene with the file's entities. A file that is missing or does not conform
// leaves the scene exactly as it was.
FileResult LoadScene(Scene& scene, const std::string& path);

// The same two without the disk: SaveScene writes what SaveSceneText makes and LoadScene reads
// the file through LoadSceneText.
FileResult SaveSceneText(Scene& scene, std::string& text);
FileResult LoadSceneText(Scene& scene, std::string_view text);

} // namespace Lmf
