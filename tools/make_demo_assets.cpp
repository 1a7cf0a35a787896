// make_demo_assets [folder [shipped]]: writes the generated demo content (models, pictures,
// sounds, and the quick-save scene as a copy of the shipped demo scene) into folder (default
// "assets"), leaving every file that already exists as it is. With shipped, it first copies the
// demo's checked-in files from that asset folder, so folder becomes a demo of its own.

#include <iostream>

#include "tools/DemoAssets.h"

int main(int argc, char** argv)
{
    if (argc > 3) {
        std::cout << "Usage: make_demo_assets [folder [shipped]]" << std::endl;
        return 2;
    }
    const std::filesystem::path folder = argc > 1 ? argv[1] : "assets";
    const Lmf::DemoAssetsReport report =
        argc > 2 ? Lmf::CopyDemoAssets(argv[2], folder) : Lmf::GenerateDemoAssets(folder);
    for (const auto& path : report.failed)
        std::cout << "Could not write demo file " << path.string() << "\n";
    std::cout << "Demo content in " << folder.string() << ": " << report.written.size() << " written, "
              << report.kept.size() << " already there" << std::endl;
    return report.failed.empty() ? 0 : 1;
}
