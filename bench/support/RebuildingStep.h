/*
 * Steps a scene's bodies against a grid of all its colliders, each known by a slot that indexes
 * several parallel arrays. Step refills those arrays, builds the grid, then gives MoveBodies three
 * callbacks that share them: one gathers candidate slots into nearby, one tests a move against
 * those candidates, one refiles the moved body. The gathering has to come before the tests that
 * read it.
 */
#pragma once
// The physics step as it was before the broad phase kept the colliders that do not move: one grid
// over every collider, made afresh at the start of each step and told where each body ends. The
// same rules (MoveBodies), so the benchmark weighs only what the grid costs.

#include <cstdint>
#include <vector>

#include "scene/Components.h"
#include "sim/BoxGrid.h"
#include "sim/CollisionLayers.h"
#include "sim/PhysicsRules.h"

namespace LmfBench {

class RebuildingStepper {
public:
    void Step(Lmf::Scene& scene, float deltaTime)
    {
        using namespace Lmf;
        entities.clear();
        boxes.clear();
        blocking.clear();
        layers.clear();
        all.clear();
        scene.view<TransformComponent, BoxColliderComponent>().each(
            [&](EntityHandle e, const TransformComponent& transform, const BoxColliderComponent& collider) {
                all.push_back(static_cast<std::uint32_t>(entities.size()));
                entities.push_back(e);
                boxes.push_back(PhysicsSystem::WorldBox(transform, collider));
                blocking.push_back(!collider.isTrigger);
                layers.push_back(LayersOf(collider));
                // Grown but never cleared, so an entry means something only for an entity given a
                // slot in this step.
                if (EntityIndex(e) >= slotOfIndex.size())
                    slotOfIndex.resize(EntityIndex(e) + 1);
                slotOfIndex[EntityIndex(e)] = all.back();
            });
        grid.Build(boxes, all);
        // Zero stands for not yet seen: query is raised before each search, so the first one is 1.
        seenIn.assign(boxes.size(), 0);
        query = 0;
        PhysicsSystem::MoveBodies(
            scene, deltaTime,
            [&](EntityHandle, const Box& reach) {
                ++query;
                nearby.clear();
                const auto take = [&](std::uint32_t slot) {
                    // If slot 4 is offered twice during query 3, the second offer finds seenIn[4]
                    // already 3 and is dropped.
                    if (seenIn[slot] != query) {
                        seenIn[slot] = query;
                        nearby.push_back(slot);
                    }
                };
                // When Visit returns false, whatever was gathered gives way to every slot, so no
                // collider is missed.
                if (!grid.Visit(WidenedBy(reach, 0.0f), take))
                    nearby = all;
            },
            [&](EntityHandle self, const Box& start, const Box& moved, const glm::vec3& normal) {
                const std::uint32_t selfSlot = slotOfIndex[EntityIndex(self)];
                bool blocked = false;
                for (const std::uint32_t slot : nearby)
                    blocked = blocked || (slot != selfSlot && blocking[slot] && LayersMeet(layers[selfSlot], layers[slot]) &&
                                          PhysicsSystem::Blocks(start, moved, boxes[slot], PhysicsSystem::AxisOf(normal)));
                return blocked;
            },
            [&](EntityHandle self, const Box& box) {
                const std::uint32_t slot = slotOfIndex[EntityIndex(self)];
                // Bodies moved later in this step are tested against the new box, so the array and
                // the grid must change together.
                boxes[slot] = box;
                grid.File(slot, box);
            });
    }

private:
    Lmf::PhysicsSystem::BoxGrid grid;
    std::vector<Lmf::EntityHandle> entities;
    std::vector<Lmf::Box> boxes;
    std::vector<bool> blocking;
    std::vector<Lmf::ColliderLayers> layers;
    std::vector<std::uint32_t> slotOfIndex;
    std::vector<std::uint32_t> all;
    std::vector<std::uint32_t> nearby;
    std::vector<std::uint32_t> seenIn;
    std::uint32_t query = 0;
};

} // namespace LmfBench
