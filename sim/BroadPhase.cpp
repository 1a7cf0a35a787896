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
    movingSlots.clear();
    std::uint32_t indexEnd = 0;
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
    for (std::uint32_t slot = 0; slot < count; ++slot)
        if (moves[slot] || IsRestless(entities[slot]))
            movingSlots.push_back(slot);

    if (StillOnesChanged()) {
        kept.clear();
        stillSlots.clear();
        for (std::uint32_t slot = 0; slot < count; ++slot) {
            if (!moves[slot] && !IsRestless(entities[slot])) {
                kept.push_back({entities[slot], slot, boxes[slot]});
                stillSlots.push_back(slot);
            }
        }
        stillGrid.Build(boxes, stillSlots);
    }
    movingGrid.Build(boxes, movingSlots);
    // Marks of earlier steps are below every later query, so only a wrap needs them cleared.
    seenIn.resize(count, 0);
}

bool BroadPhase::IsRestless(EntityHandle e) const
{
    return EntityIndex(e) < restless.size() && restless[EntityIndex(e)] == e;
}

// Whether this step's still colliders (neither moving bodies nor restless) differ from those the
// grid holds, compared in place, in slot order. One that is the same entity in the same slot
// with another box has moved: it is marked restless and filed with the moving ones from now on.
bool BroadPhase::StillOnesChanged()
{
    bool changed = false;
    std::size_t i = 0; // into kept
    for (std::uint32_t slot = 0; slot < Count(); ++slot) {
        const EntityHandle e = entities[slot];
        if (moves[slot] || IsRestless(e))
            continue;
        if (i >= kept.size() || kept[i].entity != e || kept[i].slot != slot) {
            changed = true;
        } else if (std::memcmp(&boxes[slot], &kept[i].box, sizeof(Box)) != 0) {
            if (EntityIndex(e) >= restless.size())
                restless.resize(EntityIndex(e) + 1, kNullEntity);
            restless[EntityIndex(e)] = e;
            movingSlots.push_back(slot);
            changed = true;
        }
        ++i;
    }
    return changed || i != kept.size();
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
