#include "sim/PhysicsSystem.h"

#include "sim/PhysicsRules.h"

namespace Lmf::PhysicsSystem {

const StepReport& Stepper::Step(Scene& scene, float deltaTime)
{
    report.refused.clear();
    report.colliders = &broadPhase;
    broadPhase.Build(scene);
    MoveBodies(
        scene, deltaTime,
        [this](EntityHandle self, const Box& start, const Box& moved, const glm::vec3& normal) {
            blockers.clear();
            if (!broadPhase.Blocked(self, start, moved, blockers))
                return false;
            for (const EntityHandle other : blockers)
                report.refused.push_back({self, other, normal});
            return true;
        },
        [this](EntityHandle self, const Box& settled) { broadPhase.Moved(self, settled); });
    return report;
}

} // namespace Lmf::PhysicsSystem
