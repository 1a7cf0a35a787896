#pragma once
// An open file descriptor, closed when it goes.

#include <unistd.h>

namespace Lmf {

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

} // namespace Lmf
