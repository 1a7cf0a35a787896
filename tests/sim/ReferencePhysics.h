#pragma once
// The physics step written the direct way, as a yardstick for the engine's: every moving body is
// tested against every collider. Used by the tests (positions and velocities must match bit for
// bit) and by the benchmark (the engine must beat it by far).

#include "scene/Components.h"
#include "sim/PhysicsRules.h"

namespace LmfTest {

inline void ReferencePhysicsStep(Lmf::Scene& scene, float deltaTime)
{
    using namespace Lmf;
    PhysicsSystem::MoveBodies(
        scene, deltaTime,
        [&scene](EntityHandle self, const PhysicsSystem::Box& moved) {
            bool hit = false;
            scene.view<TransformComponent, BoxColliderComponent>().each(
                [&](EntityHandle other, const TransformComponent& transform, const BoxColliderComponent& collider) {
                    if (!hit && other != self)
                        hit = PhysicsSystem::Overlaps(moved, PhysicsSystem::WorldBox(transform, collider));
                });
            return hit;
        },
        [](EntityHandle, const PhysicsSystem::Box&) {});
}

} // namespace LmfTest
