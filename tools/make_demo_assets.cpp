// make_demo_assets [folder]: writes the demo content into folder (default "assets"),
// leaving every file that already exists as it is.

#include <iostream>

#include "tools/DemoAssets.h"

int main(int argc, char** argv)
{
    const std::filesystem::path folder = argc > 1 ? argv[1] : "assets";
    const Lmf::DemoAssetsReport report = Lmf::GenerateDemoAssets(folder);
    for (const auto& path : report.failed)
        std::cout << "Could not write demo file " << path.string() << "\n";
    std::cout << "Demo content in " << folder.string() << ": " << report.written.size() << " written, "
              << report.kept.size() << " already there" << std::endl;
    return report.failed.empty() ? 0 : 1;
}
