#pragma once
// The platformer demo game: run and jump over platforms and gaps, pick up coins, reach the flag.

#include <vector>

#include "tools/DemoFile.h"

namespace Lmf {

// Its scene, environment, scripts, coin prefab, textures and models.
std::vector<DemoFile> PlatformerFiles();

} // namespace Lmf
