#pragma once
// One generated file of the demo content: where it goes inside the asset folder and how to
// write it. The demo's scenes, prefabs and scripts are checked in; only these are made.

#include <filesystem>
#include <functional>
#include <string>

#include "tools/Image.h"
#include "tools/MeshData.h"

namespace Lmf {

struct DemoFile {
    std::string relativePath;
    std::function<bool(const std::filesystem::path&)> write;
};

// A picture, painted when the file is written.
DemoFile PngFile(std::string relativePath, std::function<Image()> paint);

// A static mesh as one OBJ object.
DemoFile ObjFile(std::string relativePath, MeshData mesh, std::string objectName);

// A byte-for-byte copy of another file; fails when that file is missing.
DemoFile CopyOfFile(std::string relativePath, std::filesystem::path source);

} // namespace Lmf
