#pragma once
// "Collector", a demo game: a top-down arena where the player gathers the gems that appear every
// two seconds while red cubes chase it, until it is caught or the 60-second round ends.

#include <vector>

#include "tools/DemoFile.h"

namespace Lmf {

// Its pictures, models and sounds; its scene, environment, scripts and gem prefab are checked in
// (scenes/Collector.json, scripts/collector/, prefabs/Gem.json).
std::vector<DemoFile> CollectorFiles();

} // namespace Lmf
