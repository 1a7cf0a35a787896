#pragma once
// One file of the demo content: where it goes inside the asset folder and how to write it.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace Lmf {

struct DemoFile {
    std::string relativePath;
    std::function<bool(const std::filesystem::path&)> write;
};

bool WriteText(const std::filesystem::path& path, const std::string& text);

// A file whose whole content is `text`.
DemoFile TextFile(std::string relativePath, std::string text);

} // namespace Lmf
