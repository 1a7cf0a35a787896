#include "base/Assert.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Lmf {

void FailAssertion(const char* condition, const char* file, int line)
{
    // The build names files from the project's root; a compiler cache may instead hand the
    // compiler paths relative to the build folder, whose leading "../" say nothing here.
    while (std::strncmp(file, "../", 3) == 0)
        file += 3;
    std::fprintf(stderr, "Assertion failed: %s (%s:%d)\n", condition, file, line);
    std::fflush(stderr);
    std::abort();
}

} // namespace Lmf
