#include "base/ReplaceFile.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

#include "base/FileDescriptor.h"

namespace Lmf {

namespace fs = std::filesystem;

namespace {

FileResult Failure(const std::string& path, const std::string& reason) { return {false, path + ": " + reason}; }

std::string ErrnoText() { return std::strerror(errno); }

bool WriteAll(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Thrown from the sink when the temporary file takes no more, to tell it from a document fault.
struct WriteFailure {
    std::string reason;
};

} // namespace

// Writes the text beside the target, flushes it to the disk and renames it over the target,
// then flushes the folder so the rename itself survives a power cut: the previous file is
// replaced whole or not at all, and a save that reports success is on the disk. A temporary
// file left by a crash is truncated and written over, never read.
FileResult ReplaceFile(const std::string& path, const std::function<void(const TextSink&)>& write)
{
    const fs::path target(path);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::error_code ec;
    if (!fs::create_directories(folder, ec) && ec)
        return Failure(path, "cannot create folder " + folder.string() + ": " + ec.message());

    const std::string temporary = path + ".tmp";
    FileDescriptor out(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (out.fd < 0)
        return Failure(path, "cannot write " + temporary + ": " + ErrnoText());
    const auto fail = [&](const std::string& reason) {
        fs::remove(temporary, ec);
        return Failure(path, reason);
    };
    try {
        write([&](std::string_view piece) {
            if (!WriteAll(out.fd, piece))
                throw WriteFailure{"writing " + temporary + " failed (disk full?): " + ErrnoText()};
        });
    } catch (const WriteFailure& e) {
        return fail(e.reason);
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    if (::fsync(out.fd) != 0)
        return fail("flushing " + temporary + " to the disk failed: " + ErrnoText());
    if (!out.Close())
        return fail("closing " + temporary + " failed: " + ErrnoText());
    fs::rename(temporary, target, ec);
    if (ec)
        return fail("cannot replace the file: " + ec.message());

    FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.fd < 0 || ::fsync(directory.fd) != 0)
        return Failure(path, "flushing the folder " + folder.string() + " to the disk failed: " + ErrnoText());
    return {};
}

} // namespace Lmf
