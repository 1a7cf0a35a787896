#pragma once
// Durable replacement of a file: the previous file stays whole until the new one is on the disk.

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace Lmf {

struct FileResult {
    bool ok = true;
    std::string error; // why the save or load failed, when !ok
};

// Takes a file's text in pieces of about a megabyte, so a large file is never held twice.
using TextSink = std::function<void(std::string_view)>;

// One file of a save: its path and what passes its text to the sink.
struct FileWrite {
    std::string path;
    std::function<void(const TextSink&)> write;
};

// Replaces each file with the text its write passes to the sink, written beside it, flushed to
// the disk and renamed over it: all of them, or on any failure none (each keeps its previous
// content, and one that did not exist is not left behind). An exception from a write fails the
// save with its text. Creates missing folders.
FileResult ReplaceFiles(std::span<const FileWrite> files);
FileResult ReplaceFile(const std::string& path, const std::function<void(const TextSink&)>& write);

} // namespace Lmf
