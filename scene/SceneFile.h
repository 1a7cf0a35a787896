#pragma once
// The quick-save scene file: a JSON array with one object per tagged entity.

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "scene/Registry.h"
#include "scene/SceneDocument.h"

namespace Lmf {

inline constexpr const char* kQuickSavePath = "assets/scenes/QuickSave.json";

struct SceneFileResult {
    bool ok = true;
    std::string error; // why the save or load failed, when !ok
};

// One file of a save: its path and what passes its text to the sink.
struct FileWrite {
    std::string path;
    std::function<void(const TextSink&)> write;
};

// Replaces each file with the text its write passes to the sink, written beside it, flushed to
// the disk and renamed over it: all of them, or on any failure none (each keeps its previous
// content, and one that did not exist is not left behind). An exception from a write fails the
// save with its text. Creates missing folders.
SceneFileResult ReplaceFiles(std::span<const FileWrite> files);
SceneFileResult ReplaceFile(const std::string& path, const std::function<void(const TextSink&)>& write);

// Writes every tagged entity to path, flushed to the disk before it replaces the previous
// file, which survives a failed save.
SceneFileResult SaveScene(Scene& scene, const std::string& path);

// Replaces the scene with the file's entities. A file that is missing or does not conform
// leaves the scene exactly as it was.
SceneFileResult LoadScene(Scene& scene, const std::string& path);

// The same two without the disk: SaveScene writes what SaveSceneText makes and LoadScene reads
// the file through LoadSceneText.
SceneFileResult SaveSceneText(Scene& scene, std::string& text);
SceneFileResult LoadSceneText(Scene& scene, std::string_view text);

} // namespace Lmf
