#pragma once
// The demo's Pong: two paddles, a ball, the score, first to 5 wins.

#include <vector>

#include "tools/DemoFile.h"

namespace Lmf {

// Its pictures; its scene, environment and scripts are checked in (scenes/Pong.json,
// scripts/pong/).
std::vector<DemoFile> PongFiles();

} // namespace Lmf
