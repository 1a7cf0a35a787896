#include "sim/BroadPhase.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace Lmf::PhysicsSystem {

namespace {

constexpr std::uint32_t kNone = BroadPhase::kNoSlot;

Box Union(const Box& a, const Box& b) { return {glm::min(a.min, b.min), glm::max(a.max, b.max)}; }

} // namespace

void BroadPhase::Build(Scene& scene)
{
    entities.clear();
    boxes.clear();
    triggers.clear();
    layers.clear();
    still.clear();
    movingSlots.clear();
    std::uint32_t indexEnd = 0;
    const auto isRestless = [this](EntityHandle e) {
        return EntityIndex(e) < restless.size() && restless[EntityIndex(e)] == e;
    };
    scene.view<TransformComponent, BoxColliderComponent>().each(
        [&](EntityHandle e, const TransformComponent& transform, const BoxColliderComponent& collider) {
            entities.push_back(e);
            boxes.push_back(WorldBox(transform, collider));
            triggers.push_back(collider.isTrigger ? 1 : 0);
            layers.push_back(LayersOf(collider));
            indexEnd = std::max(indexEnd, EntityIndex(e) + 1);
        });
    const auto count = static_cast<std::uint32_t>(entities.size());
    slotOfIndex.assign(indexEnd, kNone);
    for (std::uint32_t slot = 0; slot < count; ++slot)
        slotOfIndex[EntityIndex(entities[slot])] = slot;
    // The bodies' own walk, rather than a look-up per collider: it reads their table in order.
    moves.assign(count, 0);
    scene.view<RigidBodyComponent>().each([&](EntityHandle e, const RigidBodyComponent& body) {
        const std::uint32_t slot = SlotOf(e);
        if (!body.isStatic && slot != kNone)
            moves[slot] = 1;
    });
    for (std::uint32_t slot = 0; slot < count; ++slot) {
        if (moves[slot] || isRestless(entities[slot]))
            movingSlots.push_back(slot);
        else
            still.push_back({entities[slot], slot, boxes[slot]});
    }

    if (StillOnesChanged(still)) {
        kept.clear();
        stillSlots.clear();
        for (const Kept& k : still) {
            if (isRestless(k.entity)) {
                movingSlots.push_back(k.slot);
                continue;
            }
            kept.push_back(k);
            stillSlots.push_back(k.slot);
        }
        stillGrid.Build(boxes, stillSlots);
    }
    movingGrid.Build(boxes, movingSlots);
    seenIn.assign(count, 0);
    query = 0;
}

// Whether the still colliders differ from those the grid holds. One that is the same entity in
// the same slot with another box has moved: it is marked restless.
bool BroadPhase::StillOnesChanged(const std::vector<Kept>& seen)
{
    bool changed = seen.size() != kept.size();
    for (std::size_t i = 0; i < seen.size(); ++i) {
        if (i >= kept.size() || seen[i].entity != kept[i].entity || seen[i].slot != kept[i].slot) {
            changed = true;
            continue;
        }
        if (std::memcmp(&seen[i].box, &kept[i].box, sizeof(Box)) != 0) {
            const std::uint32_t index = EntityIndex(seen[i].entity);
            if (index >= restless.size())
                restless.resize(index + 1, kNullEntity);
            restless[index] = seen[i].entity;
            changed = true;
        }
    }
    return changed;
}

float BroadPhase::CellWidth() const
{
    float width = std::numeric_limits<float>::infinity();
    for (const BoxGrid* grid : {&stillGrid, &movingGrid})
        if (!grid->Empty())
            width = std::min(width, grid->CellWidth());
    return std::isinf(width) ? 1.0f : width;
}

Box BroadPhase::CellBounds() const { return Union(stillGrid.CellBounds(), movingGrid.CellBounds()); }

void BroadPhase::Candidates(const Box& box, std::vector<std::uint32_t>& slots)
{
    slots.clear();
    // A box filed in several cells, or filed again after a move, is met more than once.
    if (++query == 0) {
        std::fill(seenIn.begin(), seenIn.end(), 0);
        query = 1;
    }
    const auto take = [&](std::uint32_t slot) {
        if (seenIn[slot] != query) {
            seenIn[slot] = query;
            slots.push_back(slot);
        }
    };
    if (!stillGrid.Visit(box, take) || !movingGrid.Visit(box, take)) {
        slots.clear();
        for (std::uint32_t slot = 0; slot < Count(); ++slot)
            slots.push_back(slot);
    }
}

// A still collider that moves is filed with the moving ones; its entry in the still grid goes
// stale until the next Build remakes that grid without it.
void BroadPhase::Moved(EntityHandle self, const Box& box)
{
    LMF_ASSERT(SlotOf(self) != kNoSlot);
    const std::uint32_t slot = slotOfIndex[EntityIndex(self)];
    boxes[slot] = box;
    movingGrid.File(slot, box);
}

} // namespace Lmf::PhysicsSystem
