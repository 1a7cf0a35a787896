#pragma once
// Answers "which colliders may overlap this box?" without testing every collider: a hashed
// uniform grid over the colliders' boxes, filled from the scene at the start of a step and told
// where each body ends as the step goes on. After the step it holds every collider's final box,
// which is what contacts are found from. A slot passed in is below Count(), and an entity passed
// to Moved is a filed collider (LMF_ASSERT checks both).

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "base/Assert.h"
#include "scene/Registry.h"
#include "sim/PhysicsRules.h"

namespace Lmf::PhysicsSystem {

class BroadPhase {
public:
    static constexpr std::uint32_t kNoSlot = 0xFFFFFFFFu;

    // Files every entity with a transform and a box collider at its current place.
    void Build(Scene& scene);

    // Replaces `slots` with every filed collider whose box touches or overlaps `box`, and maybe
    // a few more, each once, in no set order; none for a box with a NaN.
    void Candidates(const Box& box, std::vector<std::uint32_t>& slots);

    // Follows a filed collider to its new box.
    void Moved(EntityHandle self, const Box& box);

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
    // kNoSlot for an entity that is not a filed collider.
    std::uint32_t SlotOf(EntityHandle e) const
    {
        const std::uint32_t index = EntityIndex(e);
        if (IsNull(e) || index >= slotOfIndex.size() || slotOfIndex[index] == kNoSlot)
            return kNoSlot;
        return entities[slotOfIndex[index]] == e ? slotOfIndex[index] : kNoSlot;
    }

private:
    struct CellRange {
        glm::ivec3 lo{0};
        glm::ivec3 hi{-1};
        bool operator==(const CellRange&) const = default;
    };
    enum class Filing : std::uint8_t { None, Cells, Wide };
    struct Entry {
        std::uint32_t slot;
        std::uint32_t next;
    };

    float CellSize();
    CellRange RangeOf(const Box& box) const;
    std::uint32_t Bucket(int x, int y, int z) const;
    void File(std::uint32_t slot);

    float cellsPerUnit = 1.0f;
    // By slot, one per filed collider: its current box and where the grid holds it.
    std::vector<EntityHandle> entities;
    std::vector<Box> boxes;
    std::vector<std::uint8_t> triggers;
    std::vector<Filing> filings;
    std::vector<CellRange> filedRanges;
    std::vector<std::uint32_t> slotOfIndex; // entity index -> slot
    // Hashed cells: a chain of entries per bucket; cells that share a bucket share its chain.
    std::vector<std::uint32_t> heads;
    std::vector<Entry> entries;
    std::vector<std::uint32_t> wideSlots; // boxes spanning too many cells to file cell by cell
    std::vector<float> extents;           // scratch for choosing the cell size
    std::vector<std::uint32_t> seenIn;    // by slot: the last query that listed it
    std::uint32_t query = 0;
};

} // namespace Lmf::PhysicsSystem
