#include "base/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "base/FileDescriptor.h"

namespace Lmf {

namespace {

// Sets why for a file that is there but not regular; false for a regular one.
bool RefuseIrregular(const struct stat& status, std::string& why)
{
    if (S_ISREG(status.st_mode))
        return false;
    why = S_ISDIR(status.st_mode) ? std::strerror(EISDIR)
                                  : "not a regular file (a pipe, a device or a socket could wait or never end)";
    return true;
}

} // namespace

int OpenRegularFile(const std::string& path, std::string& why)
{
    // Looked at first so that no device is opened at all (an open alone can act on one); then
    // looked at again once open, since the path may have changed in between.
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0 && RefuseIrregular(status, why))
        return -1;
    // O_NONBLOCK: opening a FIFO returns at once instead of waiting for a writer. It changes
    // nothing for a regular file. O_NOCTTY: a terminal never becomes the program's.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.fd < 0 || ::fstat(file.fd, &status) != 0) {
        why = std::strerror(errno);
        return -1;
    }
    if (RefuseIrregular(status, why))
        return -1;
    const int fd = file.fd;
    file.fd = -1;
    return fd;
}

bool ReadRegularFile(const std::string& path, std::size_t limit, std::string& text, std::string& why)
{
    FileDescriptor file(OpenRegularFile(path, why));
    if (file.fd < 0)
        return false;
    text.clear();
    char block[16384];
    for (;;) {
        const ssize_t count = ::read(file.fd, block, sizeof block);
        if (count == 0)
            return true;
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            why = std::strerror(errno);
            return false;
        }
        // Counted as it is read: a regular file may grow while it is read, and some (in /proc)
        // say they hold nothing.
        if (text.size() + static_cast<std::size_t>(count) > limit) {
            why = "larger than " + std::to_string(limit >> 20) + " MiB";
            return false;
        }
        text.append(block, static_cast<std::size_t>(count));
    }
}

} // namespace Lmf
