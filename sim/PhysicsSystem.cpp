#include "sim/PhysicsSystem.h"

#include "sim/BroadPhase.h"
#include "sim/PhysicsRules.h"

namespace Lmf::PhysicsSystem {

void Step(Scene& scene, float deltaTime)
{
    // Filled afresh from the scene on every step, so entities created or colliders moved between
    // frames need no bookkeeping; kept from step to step only to reuse its buffers.
    static BroadPhase broadPhase;
    broadPhase.Build(scene);
    MoveBodies(
        scene, deltaTime, [](EntityHandle self, const Box& moved) { return broadPhase.HitsAny(self, moved); },
        [](EntityHandle self, const Box& settled) { broadPhase.Moved(self, settled); });
}

} // namespace Lmf::PhysicsSystem
