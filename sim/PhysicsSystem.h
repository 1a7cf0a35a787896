#pragma once
// The play-mode physics step: gravity, moves and a take-back on overlap. Keeps no state.

#include "scene/Registry.h"

namespace Lmf::PhysicsSystem {

// Advances every non-static rigid body that has a transform and a box collider by one frame.
// A body whose moved box overlaps any other collider goes back to where it was and stops;
// a body below the fall limit is put back at the reset point.
void Step(Scene& scene, float deltaTime);

} // namespace Lmf::PhysicsSystem
