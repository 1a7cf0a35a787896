#pragma once
// The play-mode physics step: gravity, moves axis by axis and a take-back on overlap. The
// stepper that runs it is owned by the play loop: it keeps the broad phase's buffers from step
// to step and the last step's report.

#include <vector>

#include <glm/glm.hpp>

#include "scene/Registry.h"
#include "sim/BroadPhase.h"

namespace Lmf::PhysicsSystem {

// `other` held back a move of `self`; `normal` is the unit axis of that move, pointing against
// it (from `other` towards `self`).
struct RefusedMove {
    EntityHandle self = kNullEntity;
    EntityHandle other = kNullEntity;
    glm::vec3 normal{0.0f};
};

// What one step did, valid until the next step.
struct StepReport {
    std::vector<RefusedMove> refused;
    // Every collider at its place after the step.
    BroadPhase* colliders = nullptr;
};

class Stepper {
public:
    // Advances every non-static rigid body that has a transform and a box collider by one frame.
    // A body with no sideways velocity moves as a whole; any other moves along Y, then X, then Z.
    // A move whose box would overlap a collider it did not overlap before is taken back (on that
    // axis only) and that axis's velocity becomes -Bounce times itself; triggers block nothing
    // and are blocked by nothing. A body below the fall limit is put back at the reset point.
    const StepReport& Step(Scene& scene, float deltaTime);

private:
    // Filled afresh from the scene on every step, so entities created or colliders moved between
    // frames need no bookkeeping; kept only to reuse its buffers.
    BroadPhase broadPhase;
    StepReport report;
    std::vector<EntityHandle> blockers;
};

} // namespace Lmf::PhysicsSystem
