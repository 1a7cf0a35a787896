#pragma once
// Where the demo's files live inside the asset folder. The scene names them with the
// engine's asset root in front, relative to the working directory.

#include <string>

namespace Lmf {

inline constexpr const char* kDemoCharacterModel = "models/character.gltf";
inline constexpr const char* kDemoCrateModel = "models/crate.obj";
inline constexpr const char* kDemoFloorModel = "models/floor.obj";
inline constexpr const char* kDemoCharacterTexture = "textures/character.png";
inline constexpr const char* kDemoCrateTexture = "textures/crate.png";
inline constexpr const char* kDemoFloorTexture = "textures/floor.png";
inline constexpr const char* kDemoSkyTexture = "textures/sky.png";
inline constexpr const char* kDemoPlayerScript = "scripts/player.lua";
inline constexpr const char* kDemoBobScript = "scripts/bob.lua";
inline constexpr const char* kDemoJumpSound = "sounds/jump.wav";
inline constexpr const char* kDemoScene = "scenes/QuickSave.json";
inline constexpr const char* kDemoEnvironment = "scenes/QuickSave.environment.json";

// "assets/" + a path above: the form the scene file and the scripts use.
inline std::string InAssets(const char* relative) { return std::string("assets/") + relative; }

} // namespace Lmf
