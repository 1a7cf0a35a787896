// Runs the scene reader's checks over every file in the given folders, the fuzzer's corpus,
// with the ordinary compiler, so the suite catches a regression without fuzzing.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

#include "fuzz/SceneReaderCheck.h"

int main(int argc, char** argv)
{
    int files = 0;
    int faults = 0;
    for (int i = 1; i < argc; ++i) {
        for (const auto& entry : std::filesystem::directory_iterator(argv[i])) {
            if (!entry.is_regular_file())
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
            const std::string fault = Lmf::CheckSceneReaderInput(bytes.data(), bytes.size());
            ++files;
            if (!fault.empty()) {
                ++faults;
                std::cout << entry.path().string() << ": " << fault << "\n";
            }
        }
    }
    std::cout << files << " inputs, " << faults << " faults" << std::endl;
    return files > 0 && faults == 0 ? 0 : 1;
}
