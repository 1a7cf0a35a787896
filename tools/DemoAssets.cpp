/*
 * Builds one list of files to make, each a relative path paired with a function that writes it,
 * and works through it under an asset folder. Both public entry points that write end in the same
 * pass over that list. A target that exists is kept, while a missing one is written under a
 * temporary name and renamed into place. Each outcome lands in the report the caller gets back.
 */
#include "tools/DemoAssets.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <set>

#include "tools/DemoFile.h"
#include "tools/DemoLayout.h"
#include "tools/GltfWriter.h"
#include "tools/Humanoid.h"
#include "tools/Sound.h"
#include "tools/Textures.h"
#include "tools/games/Collector.h"
#include "tools/games/Platformer.h"
#include "tools/games/Pong.h"

namespace Lmf {

namespace fs = std::filesystem;

namespace {

MeshData Box(glm::vec3 size)
{
    MeshData mesh;
    AppendBox(mesh, {0, 0, 0}, size);
    return mesh;
}

// `folder` is where the quick-save copies come from.
std::vector<DemoFile> DemoFiles(const fs::path& folder)
{
    // The quick-save entries only hold their source paths here; the scenes are read when the entry
    // is written, so they must be in `folder` by then.
    std::vector<DemoFile> files = {
        {kDemoCharacterModel, [](const fs::path& p) { return WriteSkinnedGltf(p, MakeHumanoid(), "Character"); }},
        ObjFile(kDemoCrateModel, Box({1, 1, 1}), "Crate"),
        ObjFile(kDemoFloorModel, Box({20, 0.2f, 20}), "Floor"),
        PngFile(kDemoCharacterTexture, MakeCharacterImage),
        PngFile(kDemoCrateTexture, MakeCrateImage),
        PngFile(kDemoFloorTexture, MakeFloorImage),
        PngFile(kDemoSkyTexture, MakeSkyImage),
        {kDemoJumpSound, [](const fs::path& p) { return WriteWav(p, MakeJumpChirp(), kJumpSampleRate); }},
        CopyOfFile(kQuickSaveScene, folder / kShippedDemoScene),
        CopyOfFile(kQuickSaveEnvironment, folder / kShippedDemoEnvironment),
    };
    std::ranges::move(PongFiles(), std::back_inserter(files));
    std::ranges::move(CollectorFiles(), std::back_inserter(files));
    std::ranges::move(PlatformerFiles(), std::back_inserter(files));
    return files;
}

// Writes beside the target and renames, so an interrupted run never leaves a half file that
// the next run would take for the user's.
bool WriteWhole(const fs::path& target, const std::function<bool(const fs::path&)>& write)
{
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    // The suffix goes after the full name, so models/crate.obj is first written as
    // models/crate.obj.partial in the same folder, and the rename stays within one file system.
    const fs::path partial = fs::path(target).concat(".partial");
    if (!write(partial)) {
        fs::remove(partial, ec);
        return false;
    }
    fs::rename(partial, target, ec);
    if (ec)
        fs::remove(partial, ec);
    return !ec;
}

// Writes the file unless it is there, and says so in the report.
void Provide(const fs::path& target, const std::function<bool(const fs::path&)>& write, DemoAssetsReport& report)
{
    std::error_code ec;
    const bool present = fs::exists(target, ec);
    // A missing file sets no error. An error means the check itself failed, so the target counts
    // as failed and is not written over.
    if (ec)
        report.failed.push_back(target);
    else if (present)
        report.kept.push_back(target);
    else if (WriteWhole(target, write))
        report.written.push_back(target);
    else
        report.failed.push_back(target);
}

void Generate(const fs::path& folder, DemoAssetsReport& report)
{
    for (const DemoFile& file : DemoFiles(folder))
        Provide(folder / file.relativePath, file.write, report);
}

} // namespace

DemoAssetsReport GenerateDemoAssets(const fs::path& folder)
{
    DemoAssetsReport report;
    Generate(folder, report);
    return report;
}

std::vector<std::string> GeneratedDemoPaths()
{
    std::vector<std::string> paths;
    // Only the paths are used and no writer runs, so the empty folder is never read from.
    for (const DemoFile& file : DemoFiles({}))
        paths.push_back(file.relativePath);
    return paths;
}

DemoAssetsReport CopyDemoAssets(const fs::path& shipped, const fs::path& folder)
{
    DemoAssetsReport report;
    const std::vector<std::string> listed = GeneratedDemoPaths();
    const std::set<fs::path> generated(listed.begin(), listed.end());
    std::error_code ec;
    for (auto entry = fs::recursive_directory_iterator(shipped, ec); !ec && entry != fs::recursive_directory_iterator();
         entry.increment(ec)) {
        const fs::path relative = fs::relative(entry->path(), shipped);
        // Generated paths are skipped even if present in `shipped`: a scenes/QuickSave.json there
        // is not copied, and the new folder starts from scenes/Demo.json instead.
        if (entry->is_regular_file() && !generated.contains(relative) && relative.extension() != ".partial")
            Provide(folder / relative, CopyOfFile(relative.string(), entry->path()).write, report);
    }
    if (ec)
        report.failed.push_back(shipped);
    // Must follow the copying, because the quick-save is made from the scenes/Demo.json that the
    // loop put into `folder`.
    Generate(folder, report);
    return report;
}

} // namespace Lmf
