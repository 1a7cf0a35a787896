#include "scene/SceneFile.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "scene/SceneDocument.h"

namespace Lmf {

namespace fs = std::filesystem;

namespace {

SceneFileResult Failure(const std::string& reason) { return {false, reason}; }

SceneFileResult Failure(const std::string& path, const std::string& reason) { return {false, path + ": " + reason}; }

std::string ErrnoText() { return std::strerror(errno); }

// An open file descriptor, closed when it goes.
struct FileDescriptor {
    int fd;
    explicit FileDescriptor(int fd) : fd(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    // The close can report a write the kernel could not complete, so it is checked once.
    bool Close()
    {
        const int result = ::close(fd);
        fd = -1;
        return result == 0;
    }
};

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

// A file's bytes mapped into memory, so a large scene file is read without copying it.
struct MappedFile {
    void* data = MAP_FAILED;
    std::size_t size = 0;

    MappedFile() = default;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile()
    {
        if (data != MAP_FAILED)
            ::munmap(data, size);
    }

    // False with errno set when the file cannot be mapped.
    bool Map(int fd)
    {
        struct stat status {};
        if (::fstat(fd, &status) != 0)
            return false;
        if (!S_ISREG(status.st_mode)) {
            errno = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
            return false;
        }
        size = static_cast<std::size_t>(status.st_size);
        if (size == 0)
            return true;
        data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        return data != MAP_FAILED;
    }

    std::string_view Text() const
    {
        return data == MAP_FAILED ? std::string_view() : std::string_view(static_cast<const char*>(data), size);
    }
};

// Thrown from the sink when the temporary file takes no more, to tell it from a document fault.
struct WriteFailure {
    std::string reason;
};

} // namespace

// Writes the text beside the target, flushes it to the disk and renames it over the target,
// then flushes the folder so the rename itself survives a power cut: the previous file is
// replaced whole or not at all, and a save that reports success is on the disk. A temporary
// file left by a crash is truncated and written over, never read.
SceneFileResult ReplaceFile(const std::string& path, const std::function<void(const TextSink&)>& write)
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

SceneFileResult SaveScene(Scene& scene, const std::string& path)
{
    return ReplaceFile(path, [&scene](const TextSink& sink) { WriteSceneText(scene, sink); });
}

SceneFileResult SaveSceneText(Scene& scene, std::string& text)
{
    try {
        std::string written;
        WriteSceneText(scene, [&written](std::string_view piece) { written += piece; });
        text = std::move(written);
        return {};
    } catch (const std::exception& e) {
        return Failure(e.what());
    }
}

SceneFileResult LoadSceneText(Scene& scene, std::string_view text)
{
    try {
        ReplaceSceneEntities(scene, ReadSceneText(text));
        return {};
    } catch (const std::exception& e) {
        return Failure(e.what());
    }
}

SceneFileResult LoadScene(Scene& scene, const std::string& path)
{
    FileDescriptor in(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.fd < 0) {
        const std::string reason = ErrnoText();
        std::error_code ec;
        return Failure(path, fs::exists(path, ec) ? "cannot be read: " + reason : std::string("not found"));
    }
    MappedFile file;
    if (!file.Map(in.fd))
        return Failure(path, "cannot be read: " + ErrnoText());
    const SceneFileResult loaded = LoadSceneText(scene, file.Text());
    return loaded.ok ? loaded : Failure(path, loaded.error);
}

} // namespace Lmf
