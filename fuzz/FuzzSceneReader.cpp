// libFuzzer entry: any violation of the scene reader's promises stops the run as a crash.

#include <cstdio>
#include <cstdlib>

#include "fuzz/SceneReaderCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string fault = Lmf::CheckSceneReaderInput(data, size);
    if (!fault.empty()) {
        std::fprintf(stderr, "scene reader fault: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
