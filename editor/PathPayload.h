#pragma once
// The drag-and-drop payload "CONTENT_BROWSER_ITEM": a file path in the platform's native path
// characters followed by a NUL.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace Lmf {

inline constexpr const char* kContentBrowserItem = "CONTENT_BROWSER_ITEM";

// Inside a drag source: carries the path.
void SetPathPayload(const std::filesystem::path& path);

// Reads a payload up to its terminator as a narrow path. A payload that is not a terminated
// native string, or whose path has no narrow form or is not UTF-8, gives one line on standard
// output and none.
std::optional<std::string> DecodePathPayload(const void* data, std::size_t size);

// Right after an item: the narrow path of a payload dropped on it this frame, if any.
std::optional<std::string> AcceptPathDrop();

} // namespace Lmf
