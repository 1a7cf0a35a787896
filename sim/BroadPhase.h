#pragma once
// Answers "does this moved box overlap any other collider?" without testing every collider: a
// hashed uniform grid over the colliders' boxes, filled from the scene at the start of a step
// and told where each body ends as the step goes on.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "scene/Registry.h"
#include "sim/PhysicsRules.h"

namespace Lmf::PhysicsSystem {

class BroadPhase {
public:
    // Files every entity with a transform and a box collider at its current place.
    void Build(Scene& scene);

    // The same answer as testing `box` against every filed collider other than `self`, each at
    // its current place. `self` must be a filed collider.
    bool HitsAny(EntityHandle self, const Box& box) const;

    // Follows a filed collider to its new box.
    void Moved(EntityHandle self, const Box& box);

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
    std::vector<Filing> filings;
    std::vector<CellRange> filedRanges;
    std::vector<std::uint32_t> slotOfIndex; // entity index -> slot
    // Hashed cells: a chain of entries per bucket; cells that share a bucket share its chain.
    std::vector<std::uint32_t> heads;
    std::vector<Entry> entries;
    std::vector<std::uint32_t> wideSlots; // boxes spanning too many cells to file cell by cell
    std::vector<float> extents;           // scratch for choosing the cell size
};

} // namespace Lmf::PhysicsSystem
