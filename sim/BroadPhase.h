#pragma once
// Answers "which colliders may overlap this box?" without testing every collider: hashed uniform
// grids over the colliders' boxes, filled from the scene at the start of a step and told where
// each body ends as the step goes on. After the step it holds every collider's final box, which is
// what contacts are found from. Colliders that stay where they are (no moving body) keep their
// grid from step to step; those that move get a grid of their own, filled afresh each step. A slot
// passed in is below Count(), and an entity passed to Moved is a filed collider (LMF_ASSERT checks
// both).

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "base/Assert.h"
#include "scene/Registry.h"
#include "sim/BoxGrid.h"
#include "sim/CollisionLayers.h"
#include "sim/PhysicsRules.h"

namespace Lmf::PhysicsSystem {

class BroadPhase {
public:
    static constexpr std::uint32_t kNoSlot = 0xFFFFFFFFu;

    // Files every entity with a transform and a box collider at its current place. The grid of
    // the still colliders is kept while each of them is the same entity, in the same slot, with
    // the same box as when it was made; one that moved since is filed with the moving ones from
    // then on, so a platform a script slides along does not remake the grid every step.
    void Build(Scene& scene);

    // Replaces `slots` with every filed collider whose box touches or overlaps `box`, and maybe
    // a few more, each once, in no set order; none for a box with a NaN.
    void Candidates(const Box& box, std::vector<std::uint32_t>& slots);

    // Follows a filed collider to its new box.
    void Moved(EntityHandle self, const Box& box);

    // The narrowest cell of the grids, and a box holding every collider that is filed by cells
    // (all but a few very large ones): what a look-up along a line steps by and stays within.
    float CellWidth() const;
    Box CellBounds() const;

    // The filed colliders, by slot 0 .. Count() - 1.
    std::uint32_t Count() const { return static_cast<std::uint32_t>(entities.size()); }
    EntityHandle EntityAt(std::uint32_t slot) const
    {
        LMF_ASSERT(slot < Count());
        return entities[slot];
    }
    const Box& BoxAt(std::uint32_t slot) const
    {
        LMF_ASSERT(slot < Count());
        return boxes[slot];
    }
    bool IsTrigger(std::uint32_t slot) const
    {
        LMF_ASSERT(slot < Count());
        return triggers[slot] != 0;
    }
    const ColliderLayers& LayersAt(std::uint32_t slot) const
    {
        LMF_ASSERT(slot < Count());
        return layers[slot];
    }
    // Whether two colliders block each other and may touch (see LayersMeet).
    bool Meet(std::uint32_t a, std::uint32_t b) const { return LayersMeet(LayersAt(a), LayersAt(b)); }
    // kNoSlot for an entity that is not a filed collider.
    std::uint32_t SlotOf(EntityHandle e) const
    {
        const std::uint32_t index = EntityIndex(e);
        if (IsNull(e) || index >= slotOfIndex.size() || slotOfIndex[index] == kNoSlot)
            return kNoSlot;
        return entities[slotOfIndex[index]] == e ? slotOfIndex[index] : kNoSlot;
    }

private:
    // A still collider as its grid filed it.
    struct Kept {
        EntityHandle entity;
        std::uint32_t slot;
        Box box;
    };

    bool IsRestless(EntityHandle e) const;
    bool StillOnesChanged();
    void Grow(const Box& box);

    // By slot, one per filed collider.
    std::vector<EntityHandle> entities;
    std::vector<Box> boxes;
    std::vector<std::uint8_t> triggers;
    std::vector<ColliderLayers> layers;
    std::vector<std::uint32_t> slotOfIndex; // entity index -> slot
    std::vector<std::uint8_t> moves;        // by slot: a body that is not static

    BoxGrid stillGrid;
    std::vector<Kept> kept;        // what stillGrid holds, in slot order
    std::vector<EntityHandle> restless; // by entity index: a still collider that has moved
    BoxGrid movingGrid;
    std::vector<std::uint32_t> stillSlots;
    std::vector<std::uint32_t> movingSlots;

    std::vector<std::uint32_t> seenIn; // by slot: the last query that listed it
    std::uint32_t query = 0;
};

} // namespace Lmf::PhysicsSystem
