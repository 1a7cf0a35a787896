#pragma once
// The demo's Pong: two paddles, a ball, the score, first to 5 wins.

#include <vector>

#include "tools/DemoFile.h"

namespace Lmf {

// The scene and its environment, the three scripts and the textures, under the asset folder.
std::vector<DemoFile> PongFiles();

} // namespace Lmf
