/*
 * Lists the demo files, each paired with a function that writes it, and creates those missing from
 * the asset folder. GenerateDemoAssets checks each target in turn and hands a missing one to
 * WriteWhole, which passes the writer a temporary path and renames the result into place. Each
 * target lands in exactly one of the report's lists, and a failure does not stop the rest.
 */
#include "tools/DemoAssets.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "tools/DemoFile.h"
#include "tools/DemoLayout.h"
#include "tools/DemoScene.h"
#include "tools/DemoScripts.h"
#include "tools/GltfWriter.h"
#include "tools/Humanoid.h"
#include "tools/ObjWriter.h"
#include "tools/Sound.h"
#include "tools/Textures.h"
#include "tools/games/Collector.h"
#include "tools/games/Platformer.h"
#include "tools/games/Pong.h"

namespace Lmf {

namespace fs = std::filesystem;

namespace {

bool WriteBoxObj(const fs::path& path, glm::vec3 size, const std::string& name)
{
    MeshData mesh;
    AppendBox(mesh, {0, 0, 0}, size);
    return WriteObj(path, mesh, name);
}

std::vector<DemoFile> DemoFiles()
{
    // The lambdas build their models, images and sound only when called, so a file that is kept
    // costs nothing; the scene and environment texts are built here every time.
    std::vector<DemoFile> files = {
        {kDemoCharacterModel, [](const fs::path& p) { return WriteSkinnedGltf(p, MakeHumanoid(), "Character"); }},
        {kDemoCrateModel, [](const fs::path& p) { return WriteBoxObj(p, {1, 1, 1}, "Crate"); }},
        {kDemoFloorModel, [](const fs::path& p) { return WriteBoxObj(p, {20, 0.2f, 20}, "Floor"); }},
        {kDemoCharacterTexture, [](const fs::path& p) { return WritePng(p, MakeCharacterImage()); }},
        {kDemoCrateTexture, [](const fs::path& p) { return WritePng(p, MakeCrateImage()); }},
        {kDemoFloorTexture, [](const fs::path& p) { return WritePng(p, MakeFloorImage()); }},
        {kDemoSkyTexture, [](const fs::path& p) { return WritePng(p, MakeSkyImage()); }},
        TextFile(kDemoPlayerScript, kPlayerScript),
        TextFile(kDemoBobScript, kBobScript),
        {kDemoJumpSound, [](const fs::path& p) { return WriteWav(p, MakeJumpChirp(), kJumpSampleRate); }},
        TextFile(kDemoScene, DemoSceneText()),
        TextFile(kDemoEnvironment, DemoEnvironmentText()),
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
    // "crate.obj" becomes "crate.obj.partial" in the same folder, so the rename stays within one
    // file system and replaces the name in one step.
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

} // namespace

bool WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    // Flushing before the result is returned lets a write error, such as a full disk, show up as
    // false.
    return out && out.write(text.data(), static_cast<std::streamsize>(text.size())) && out.flush();
}

DemoFile TextFile(std::string relativePath, std::string text)
{
    // The lambda owns the text, so the entry stays valid after the caller's string is gone.
    return {std::move(relativePath), [text = std::move(text)](const fs::path& p) { return WriteText(p, text); }};
}

DemoAssetsReport GenerateDemoAssets(const fs::path& folder)
{
    DemoAssetsReport report;
    for (const DemoFile& file : DemoFiles()) {
        const fs::path target = folder / file.relativePath;
        std::error_code ec;
        // A missing file is not an error here; ec is set when the check itself fails, such as on a
        // folder that may not be searched. Such a target is reported as failed and not written.
        const bool present = fs::exists(target, ec);
        if (ec)
            report.failed.push_back(target);
        else if (present)
            report.kept.push_back(target);
        else if (WriteWhole(target, file.write))
            report.written.push_back(target);
        else
            report.failed.push_back(target);
    }
    return report;
}

} // namespace Lmf
