#include "tools/games/Platformer.h"

#include "tools/games/PlatformerArt.h"

namespace Lmf {

namespace {

constexpr const char* kGroundTexture = "textures/platformer/ground.png";
constexpr const char* kCoinTexture = "textures/platformer/coin.png";
constexpr const char* kPlayerTexture = "textures/platformer/player.png";
constexpr const char* kFlagTexture = "textures/platformer/flag.png";
constexpr const char* kSkyTexture = "textures/platformer/sky.png";
constexpr const char* kGroundModel = "models/platformer/ground.obj";
constexpr const char* kPlatformModel = "models/platformer/platform.obj";
constexpr const char* kPlayerModel = "models/platformer/player.obj";
constexpr const char* kFlagModel = "models/platformer/flag.obj";

// The blocks' sizes before the scene stretches them along x: every block is 3 deep, ground is a
// pillar 8 high (its collider in the scene reaches far further down) and a platform is 1 thick,
// so the player can walk under it.
constexpr float kDepth = 3.0f;
constexpr float kGroundHeight = 8.0f;
constexpr float kPlatformHeight = 1.0f;

} // namespace

std::vector<DemoFile> PlatformerFiles()
{
    return {
        PngFile(kGroundTexture, MakePlatformerGroundImage),
        PngFile(kCoinTexture, MakePlatformerCoinImage),
        PngFile(kPlayerTexture, MakePlatformerPlayerImage),
        PngFile(kFlagTexture, MakePlatformerFlagImage),
        PngFile(kSkyTexture, MakePlatformerSkyImage),
        ObjFile(kGroundModel, MakePlatformerBlock({1, kGroundHeight, kDepth}), "Ground"),
        ObjFile(kPlatformModel, MakePlatformerBlock({1, kPlatformHeight, kDepth}), "Platform"),
        ObjFile(kPlayerModel, MakePlatformerPlayer(), "Player"),
        ObjFile(kFlagModel, MakePlatformerFlag(), "Flag"),
    };
}

} // namespace Lmf
