#pragma once
// A uniform grid over some of a list of boxes, each named by its place (slot) in the list: which
// filed boxes lie in the cells a box spans. Cells are twice as wide as the median filed box, so a
// box lies in one to eight cells and a cell holds a few boxes. A box spanning too many cells is
// kept apart and met by every look-up. The cells around the boxes filed at Build lie in one dense
// block, neighbours side by side in memory, when that block is not much larger than the number of
// boxes; any other cell is hashed.

#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "base/Box.h"

namespace Lmf::PhysicsSystem {

class BoxGrid {
public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    // Empties the grid and files boxes[slot] for each of slots; the cell width comes from them.
    // boxes.size() bounds every slot filed later.
    void Build(std::span<const Box> boxes, std::span<const std::uint32_t> slots);

    // Files slot under the cells of box, without leaving those it was filed under before: a stale
    // entry costs the caller one exact test, never a wrong answer. A box with a NaN is not filed.
    void File(std::uint32_t slot, const Box& box);

    // Calls take(slot) for every box filed in a cell that box spans and for every box kept apart,
    // maybe more than once each. False, having called nothing, when box spans too many cells to
    // visit (the caller then looks at every box); true with no calls for a box with a NaN.
    template <typename Take>
    bool Visit(const Box& box, Take&& take) const
    {
        if (HasNaN(box))
            return true;
        const CellRange range = RangeOf(box);
        if (SpansTooManyCells(range))
            return false;
        for (const std::uint32_t slot : wideSlots)
            take(slot);
        // A grid nothing was filed in since Build (the still colliders') has no chains to read.
        const bool chained = !entries.empty();
        ForEachBucket(range, [&](std::uint32_t bucket) {
            for (std::uint32_t i = starts[bucket]; i < starts[bucket + 1]; ++i)
                take(packed[i]);
            for (std::uint32_t e = chained ? heads[bucket] : kNone; e != kNone; e = entries[e].next)
                take(entries[e].slot);
        });
        return true;
    }

    // How wide a cell is; a box holding every box filed by cells (inside out while there is none).
    float CellWidth() const { return 1.0f / cellsPerUnit; }
    const Box& CellBounds() const { return bounds; }
    bool Empty() const { return entries.empty() && wideSlots.empty(); }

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

    static bool SpansTooManyCells(const CellRange& range);
    float CellSize(std::span<const Box> boxes, std::span<const std::uint32_t> slots);
    CellRange RangeOf(const Box& box) const;
    Filing Classify(std::uint32_t slot, const Box& box);
    template <typename Each>
    void ForEachBucket(const CellRange& range, Each&& each) const
    {
        for (int z = range.lo.z; z <= range.hi.z; ++z)
            for (int y = range.lo.y; y <= range.hi.y; ++y)
                for (int x = range.lo.x; x <= range.hi.x; ++x)
                    each(Bucket(x, y, z));
    }
    void PlaceBlock(std::span<const Box> boxes, std::span<const std::uint32_t> slots);
    std::uint32_t Bucket(int x, int y, int z) const
    {
        // Unsigned, so a cell below the block wraps to a large offset and falls outside it.
        const auto dx = static_cast<std::uint32_t>(x - blockLo.x);
        const auto dy = static_cast<std::uint32_t>(y - blockLo.y);
        const auto dz = static_cast<std::uint32_t>(z - blockLo.z);
        if (dx < blockSize.x && dy < blockSize.y && dz < blockSize.z)
            return (dz * blockSize.y + dy) * blockSize.x + dx;
        const std::uint32_t hash = static_cast<std::uint32_t>(x) * 73856093u ^
                                   static_cast<std::uint32_t>(y) * 19349663u ^
                                   static_cast<std::uint32_t>(z) * 83492791u;
        return blockCells + (hash & hashMask);
    }

    float cellsPerUnit = 1.0f;
    glm::ivec3 blockLo{0};
    glm::uvec3 blockSize{0};
    std::uint32_t blockCells = 0; // heads[0 .. blockCells) are the block's, the rest hashed
    std::uint32_t hashMask = 0;
    std::vector<Filing> filings; // by slot, and where the grid holds each
    std::vector<CellRange> filedRanges;
    // Cells that share a bucket share its boxes: those filed at Build side by side, packed[starts[b]
    // .. starts[b + 1]), and a chain of entries for those filed since.
    std::vector<std::uint32_t> starts = std::vector<std::uint32_t>(2, 0);
    std::vector<std::uint32_t> packed;
    std::vector<std::uint32_t> placed; // scratch for filling packed
    std::vector<std::uint32_t> heads = std::vector<std::uint32_t>(1, kNone);
    std::vector<Entry> entries;
    std::vector<std::uint32_t> wideSlots;
    Box bounds;
    std::vector<float> extents; // scratch for choosing the cell size
};

} // namespace Lmf::PhysicsSystem
