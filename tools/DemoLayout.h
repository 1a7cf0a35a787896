#pragma once
// Where the demo scene's generated files and its quick-save live inside the asset folder. The
// scene file names them with the engine's asset root in front ("assets/models/crate.obj").

namespace Lmf {

inline constexpr const char* kDemoCharacterModel = "models/character.gltf";
inline constexpr const char* kDemoCrateModel = "models/crate.obj";
inline constexpr const char* kDemoFloorModel = "models/floor.obj";
inline constexpr const char* kDemoCharacterTexture = "textures/character.png";
inline constexpr const char* kDemoCrateTexture = "textures/crate.png";
inline constexpr const char* kDemoFloorTexture = "textures/floor.png";
inline constexpr const char* kDemoSkyTexture = "textures/sky.png";
inline constexpr const char* kDemoJumpSound = "sounds/jump.wav";

// The demo scene as checked in, and the quick-save the editor opens at start, which begins as a
// copy of it and is the user's from then on.
inline constexpr const char* kShippedDemoScene = "scenes/Demo.json";
inline constexpr const char* kShippedDemoEnvironment = "scenes/Demo.environment.json";
inline constexpr const char* kQuickSaveScene = "scenes/QuickSave.json";
inline constexpr const char* kQuickSaveEnvironment = "scenes/QuickSave.environment.json";

} // namespace Lmf
