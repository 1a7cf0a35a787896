#pragma once
// "Collector", a demo game: a top-down arena where the player gathers the gems that appear every
// two seconds while red cubes chase it, until it is caught or the 60-second round ends.

#include <vector>

#include "tools/DemoFile.h"

namespace Lmf {

// Where the game's scene lies inside the asset folder.
inline constexpr const char* kCollectorScene = "scenes/Collector.json";
// The prefab the game spawns its gems from.
inline constexpr const char* kCollectorGemPrefab = "prefabs/Gem.json";

// The scene, its environment, the scripts, the gem prefab, its model and the textures.
std::vector<DemoFile> CollectorFiles();

} // namespace Lmf
