#include "base/ReplaceFile.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>
#include <vector>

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

fs::path FolderOf(const std::string& path)
{
    const fs::path target(path);
    return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

// Where each file's text and its previous version wait until every file is in place.
std::string TemporaryOf(const FileWrite& file) { return file.path + ".tmp"; }
std::string PreviousOf(const FileWrite& file) { return file.path + ".previous"; }

// Writes the text beside the target and flushes it to the disk. A temporary file left by a
// crash is truncated and written over, never read.
FileResult WriteBeside(const FileWrite& file)
{
    const std::string temporary = TemporaryOf(file);
    const fs::path folder = FolderOf(file.path);
    std::error_code ec;
    if (!fs::create_directories(folder, ec) && ec)
        return Failure(file.path, "cannot create folder " + folder.string() + ": " + ec.message());

    FileDescriptor out(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (out.fd < 0)
        return Failure(file.path, "cannot write " + temporary + ": " + ErrnoText());
    const auto fail = [&](const std::string& reason) {
        fs::remove(temporary, ec);
        return Failure(file.path, reason);
    };
    try {
        file.write([&](std::string_view piece) {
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
    return {};
}

} // namespace

// Every text is written and flushed before any file is replaced, so a fault in making one
// replaces nothing. The renames come next, in order; each replaced file but the last keeps its
// previous version under a second name (a hard link, so the file itself never goes missing)
// until all are in place, and is put back if a later rename fails. The folders are flushed
// last, so the renames survive a power cut and a save that reports success is on the disk.
FileResult ReplaceFiles(std::span<const FileWrite> files)
{
    std::error_code ec;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const FileResult written = WriteBeside(files[i]);
        if (!written.ok) {
            for (std::size_t j = 0; j < i; ++j)
                fs::remove(TemporaryOf(files[j]), ec);
            return written;
        }
    }
    std::vector<bool> kept(files.size(), false);
    for (std::size_t i = 0; i < files.size(); ++i) {
        const FileWrite& file = files[i];
        std::string reason;
        // A folder is not kept: the rename below fails on it and says so.
        const fs::file_status before = fs::symlink_status(file.path, ec);
        if (i + 1 < files.size() && fs::exists(before) && !fs::is_directory(before)) {
            fs::remove(PreviousOf(file), ec);
            fs::create_hard_link(file.path, PreviousOf(file), ec);
            if (ec) // a file system without hard links
                fs::copy_file(file.path, PreviousOf(file), ec);
            kept[i] = !ec;
            if (ec)
                reason = "cannot keep the previous file as " + PreviousOf(file) + ": " + ec.message();
        }
        if (reason.empty()) {
            fs::rename(TemporaryOf(file), file.path, ec);
            if (ec)
                reason = "cannot replace the file: " + ec.message();
        }
        if (reason.empty())
            continue;
        for (std::size_t j = i; j < files.size(); ++j)
            fs::remove(TemporaryOf(files[j]), ec);
        for (std::size_t j = 0; j < i; ++j) {
            if (kept[j])
                fs::rename(PreviousOf(files[j]), files[j].path, ec);
            else
                fs::remove(files[j].path, ec);
            if (ec)
                reason += "; " + files[j].path + " could not be put back: " + ec.message();
        }
        return Failure(file.path, reason);
    }
    for (std::size_t i = 0; i < files.size(); ++i)
        if (kept[i])
            fs::remove(PreviousOf(files[i]), ec);
    for (const FileWrite& file : files) {
        const fs::path folder = FolderOf(file.path);
        FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (directory.fd < 0 || ::fsync(directory.fd) != 0)
            return Failure(file.path, "flushing the folder " + folder.string() + " to the disk failed: " + ErrnoText());
    }
    return {};
}

FileResult ReplaceFile(const std::string& path, const std::function<void(const TextSink&)>& write)
{
    const FileWrite file{path, write};
    return ReplaceFiles({&file, 1});
}

} // namespace Lmf
