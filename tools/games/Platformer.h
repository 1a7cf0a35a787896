#pragma once
// The platformer demo game: run and jump over platforms and gaps, pick up coins, reach the flag.

#include <vector>

#include "tools/DemoFile.h"

namespace Lmf {

// Its pictures and models; its scene, environment, scripts and coin prefab are checked in
// (scenes/Platformer.json, scripts/platformer/, prefabs/Coin.json).
std::vector<DemoFile> PlatformerFiles();

} // namespace Lmf
