/*
 * Moves a scene to and from its JSON text, held either in a file or in a string. Loading from a
 * path maps the file and passes the bytes to the string loader, which reads the whole document
 * into records before it touches the scene. The string functions turn exceptions into a failed
 * FileResult, and loading by path puts the path in front of that error.
 */
#include "scene/SceneFile.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/FileDescriptor.h"
#include "base/RegularFile.h"
#include "scene/SceneDocument.h"

namespace Lmf {

namespace fs = std::filesystem;

namespace {

FileResult Failure(const std::string& reason) { return {false, reason}; }

FileResult Failure(const std::string& path, const std::string& reason) { return {false, path + ": " + reason}; }

std::string ErrnoText() { return std::strerror(errno); }

// A file's bytes mapped into memory, so a large scene file is read without copying it.
struct MappedFile {
    void* data = MAP_FAILED;
    std::size_t size = 0;

    MappedFile() = default;
    // A copy would unmap the same range a second time.
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile()
    {
        if (data != MAP_FAILED)
            ::munmap(data, size);
    }

    // False with errno set when the regular file cannot be mapped.
    bool Map(int fd)
    {
        struct stat status {};
        if (::fstat(fd, &status) != 0)
            return false;
        size = static_cast<std::size_t>(status.st_size);
        // mmap refuses a length of zero, so an empty file succeeds with data still MAP_FAILED;
        // Text() then gives an empty view and the destructor unmaps nothing.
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

} // namespace

FileResult SaveScene(Scene& scene, const std::string& path)
{
    return ReplaceFile(path, [&scene](const TextSink& sink) { WriteSceneText(scene, sink); });
}

FileResult SaveSceneText(Scene& scene, std::string& text)
{
    try {
        std::string written;
        // The writer can throw after passing on some pieces, so they gather in a local and the
        // caller's text changes only on success.
        WriteSceneText(scene, [&written](std::string_view piece) { written += piece; });
        text = std::move(written);
        return {};
    } catch (const std::exception& e) {
        return Failure(e.what());
    }
}

FileResult LoadSceneText(Scene& scene, std::string_view text)
{
    try {
        // The argument is evaluated first, so a document that fails to read throws before the
        // scene is cleared.
        ReplaceSceneEntities(scene, ReadSceneText(text));
        return {};
    } catch (const std::exception& e) {
        return Failure(e.what());
    }
}

FileResult LoadScene(Scene& scene, const std::string& path)
{
    std::string why;
    FileDescriptor in(OpenRegularFile(path, why));
    if (in.fd < 0) {
        std::error_code ec;
        return Failure(path, fs::exists(path, ec) ? "cannot be read: " + why : std::string("not found"));
    }
    MappedFile file;
    if (!file.Map(in.fd))
        return Failure(path, "cannot be read: " + ErrnoText());
    // The view points into the mapping, so file must outlive this call.
    const FileResult loaded = LoadSceneText(scene, file.Text());
    return loaded.ok ? loaded : Failure(path, loaded.error);
}

} // namespace Lmf
