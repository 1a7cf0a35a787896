// The folder a played game's paths start from, found from its scene file.

#include <gtest/gtest.h>

#include "scene/GameFolder.h"

namespace fs = std::filesystem;

namespace {

TEST(GameFolder, IsTheFolderHoldingTheAssetsFolderWhoseScenesHoldTheScene)
{
    // Relative scene paths are resolved against the working directory: from /a/b,
    // "../pong/assets/scenes/Pong.json" gives /a/pong.
    const fs::path here = fs::current_path();
    const struct {
        const char* scene;
        // Empty when the scene does not lie directly in a "scenes" folder that is itself directly
        // in "assets"; one level more, such as "scenes/levels", is already refused.
        std::optional<fs::path> folder;
    } cases[] = {
        {"/games/pong/assets/scenes/Pong.json", fs::path("/games/pong")},
        {"/games/pong/assets/scenes/../scenes/./Pong.json", fs::path("/games/pong")},
        {"assets/scenes/Pong.json", here},
        {"../pong/assets/scenes/Pong.json", (here.parent_path() / "pong")},
        {"/games/pong/assets/Pong.json", std::nullopt},
        {"/games/pong/scenes/Pong.json", std::nullopt},
        {"/games/pong/assets/scenes/levels/Pong.json", std::nullopt},
        {"Pong.json", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        EXPECT_EQ(Lmf::GameFolderOf(c.scene), c.folder);
    }
}

} // namespace
