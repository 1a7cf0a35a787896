#pragma once
// The physics step written the direct way, as a yardstick for the engine's: every moving body is
// tested against every collider. Used by the tests (positions and velocities must match bit for
// bit) and by the benchmark (the engine must beat it by far).

#include "scene/Components.h"
#include "sim/CollisionLayers.h"
#include "sim/PhysicsRules.h"

namespace LmfTest {

inline void ReferencePhysicsStep(Lmf::Scene& scene, float deltaTime)
{
    using namespace Lmf;
    PhysicsSystem::MoveBodies(
        scene, deltaTime, [](EntityHandle, const Box&) {},
        [&scene](EntityHandle self, const Box& start, const Box& moved, const glm::vec3& normal) {
            bool blocked = false;
            const ColliderLayers layers = LayersOf(scene.get<BoxColliderComponent>(self));
            scene.view<TransformComponent, BoxColliderComponent>().each(
                [&](EntityHandle other, const TransformComponent& transform, const BoxColliderComponent& collider) {
                    if (!blocked && other != self && !collider.isTrigger && LayersMeet(layers, LayersOf(collider)))
                        blocked = PhysicsSystem::Blocks(start, moved, PhysicsSystem::WorldBox(transform, collider),
                                                       PhysicsSystem::AxisOf(normal));
                });
            return blocked;
        },
        [](EntityHandle, const Box&) {});
}

} // namespace LmfTest
