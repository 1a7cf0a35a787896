#pragma once
// The gamepads' states for scripts, read from GLFW's standard gamepad mapping once a frame.

#include "sim/GamePads.h"

namespace Lmf {

// Joysticks 1 to kMaxPads that GLFW maps as gamepads; the others read as at rest.
PadStates PollGamepads();

} // namespace Lmf
