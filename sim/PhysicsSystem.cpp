#include "sim/PhysicsSystem.h"

#include <cstring>

#include "sim/PhysicsRules.h"
#include "sim/ScriptedEntity.h"

namespace Lmf::PhysicsSystem {

namespace {

bool Within(const Box& box, const Box& outer)
{
    return glm::all(glm::greaterThanEqual(box.min, outer.min)) && glm::all(glm::lessThanEqual(box.max, outer.max));
}

} // namespace

const StepReport& Stepper::Step(Scene& scene, float deltaTime, float neighbourhood)
{
    report.refused.clear();
    report.moved.clear();
    report.neighbours.clear();
    report.neighbourhood = neighbourhood;
    report.colliders = &broadPhase;
    broadPhase.Build(scene);
    MoveBodies(
        scene, deltaTime,
        // One look-up per body serves every axis of its move and the contacts around where it ends.
        [this, neighbourhood](EntityHandle, const Box& bodyReach) {
            reach = bodyReach;
            broadPhase.Candidates(WidenedBy(reach, neighbourhood), nearby);
        },
        [this, &scene](EntityHandle self, const Box& start, const Box& moved, const glm::vec3& normal) {
            const std::uint32_t selfSlot = broadPhase.SlotOf(self);
            const bool scripted = RunsScript(scene, self);
            bool blocked = false;
            for (const std::uint32_t slot : nearby) {
                // The box test first: most candidates lie off the path, and it reads only their box.
                if (slot == selfSlot || !Blocks(start, moved, broadPhase.BoxAt(slot), AxisOf(normal)) ||
                    broadPhase.IsTrigger(slot) || !broadPhase.Meet(selfSlot, slot))
                    continue;
                // Once held back, a body only needs the refusals a script will see.
                const EntityHandle other = broadPhase.EntityAt(slot);
                if (scripted || RunsScript(scene, other))
                    report.refused.push_back({self, other, normal});
                blocked = true;
            }
            return blocked;
        },
        [this](EntityHandle self, const Box& settled) {
            const Box& before = broadPhase.BoxAt(broadPhase.SlotOf(self));
            if (std::memcmp(&before, &settled, sizeof settled) != 0) {
                const auto first = static_cast<std::uint32_t>(report.neighbours.size());
                const bool listed = Within(settled, reach);
                if (listed)
                    report.neighbours.insert(report.neighbours.end(), nearby.begin(), nearby.end());
                report.moved.push_back(
                    {self, first, static_cast<std::uint32_t>(report.neighbours.size()) - first, listed});
            }
            broadPhase.Moved(self, settled);
        });
    return report;
}

} // namespace Lmf::PhysicsSystem
