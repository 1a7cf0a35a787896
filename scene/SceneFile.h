#pragma once
// The quick-save scene file: a JSON array with one object per tagged entity.

#include <string>

#include "scene/Registry.h"

namespace Lmf {

inline constexpr const char* kQuickSavePath = "assets/scenes/QuickSave.json";

struct SceneFileResult {
    bool ok = true;
    std::string error; // why the save or load failed, when !ok
};

// Writes every tagged entity to path. The previous file survives a failed save.
SceneFileResult SaveScene(Scene& scene, const std::string& path);

// Replaces the file at path with text whole or not at all: the text is written beside it and
// renamed over it, so the previous file survives any failure. Creates missing folders.
SceneFileResult ReplaceFileText(const std::string& path, const std::string& text);

// Replaces the scene with the file's entities. A file that is missing or does not conform
// leaves the scene exactly as it was.
SceneFileResult LoadScene(Scene& scene, const std::string& path);

} // namespace Lmf
