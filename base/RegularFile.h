#pragma once
// Opening a file to read that must be a regular file, without ever waiting on it: open() of a
// FIFO blocks until a writer comes, and a device such as /dev/zero never ends, so anything but a
// regular file is refused before a byte of it is read.

#include <cstddef>
#include <string>

namespace Lmf {

// The descriptor of the regular file at path, open to read; or -1 with why set to the reason:
// the system's text of a failed open ("No such file or directory"), that of EISDIR for a folder,
// or "not a regular file" for a pipe, a device or a socket.
int OpenRegularFile(const std::string& path, std::string& why);

// The whole regular file at path in text when it holds at most limit bytes (a whole number of
// MiB); or false with why set as by OpenRegularFile, or to "larger than N MiB", or to the failed
// read's reason.
bool ReadRegularFile(const std::string& path, std::size_t limit, std::string& text, std::string& why);

} // namespace Lmf
