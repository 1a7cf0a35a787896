#pragma once
// The play-mode physics step: gravity, moves axis by axis and a take-back on overlap. The
// stepper that runs it is owned by the play loop: it keeps the broad phase's buffers from step
// to step and the last step's report.

#include <cstdint>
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
    bool operator==(const RefusedMove&) const = default;
};

// A body whose box the step changed, with the colliders (slots of `StepReport::colliders`) that lay
// within the step's neighbourhood of every place it could take, each where it was when the body
// moved: bodies that moved before it at their new place, the others at their old one. `listed`
// is false when the body ended outside those places (put back at the reset point).
struct MovedBody {
    EntityHandle self = kNullEntity;
    std::uint32_t first = 0; // into StepReport::neighbours
    std::uint32_t count = 0;
    bool listed = false;
};

// What one step did, valid until the next step.
struct StepReport {
    std::vector<RefusedMove> refused; // those where either entity runs a script
    // Every collider at its place after the step.
    BroadPhase* colliders = nullptr;
    std::vector<MovedBody> moved; // in the order they moved
    std::vector<std::uint32_t> neighbours;
    float neighbourhood = 0.0f;
};

class Stepper {
public:
    // Advances every non-static rigid body that has a transform and a box collider by one frame.
    // A body with no sideways velocity moves as a whole; any other moves along Y, then X, then Z.
    // A move whose path crosses a collider it did not overlap before, or takes it deeper into one
    // it did, is taken back (on that axis only) and that axis's velocity becomes -Bounce times
    // itself; triggers block nothing and are blocked by nothing, and two colliders whose layers
    // do not meet (see LayersMeet) pass through each other. A body below the fall limit is put
    // back at the reset point.
    // Each moved body's report lists the colliders within `neighbourhood` of where it went, found
    // with the same look-up as its obstacles.
    const StepReport& Step(Scene& scene, float deltaTime, float neighbourhood = 0.0f);

private:
    // Filled afresh from the scene on every step, so entities created or colliders moved between
    // frames need no bookkeeping; kept only to reuse its buffers.
    BroadPhase broadPhase;
    StepReport report;
    std::vector<std::uint32_t> nearby; // the moving body's candidates
    Box reach;
};

} // namespace Lmf::PhysicsSystem
