#pragma once

#include <cstdint>

namespace Lmf {

// Editing, or running the game (physics, scripts, the scene's primary camera).
enum class SceneState : std::int32_t { Edit = 0, Play = 1 };

} // namespace Lmf
