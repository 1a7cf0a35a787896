#pragma once
// Durable replacement of a file: the previous file stays whole until the new one is on the disk.

#include <functional>
#include <string>
#include <string_view>

namespace Lmf {

struct FileResult {
    bool ok = true;
    std::string error; // why the save or load failed, when !ok
};

// Takes a file's text in pieces of about a megabyte, so a large file is never held twice.
using TextSink = std::function<void(std::string_view)>;

// Replaces the file at path with the text write passes to its sink, written beside it, flushed
// to the disk and renamed over it: the previous file survives any failure. An exception from
// write fails the save with its text. Creates missing folders.
FileResult ReplaceFile(const std::string& path, const std::function<void(const TextSink&)>& write);

} // namespace Lmf
