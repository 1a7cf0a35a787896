#include "sim/BoxGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Lmf::PhysicsSystem {

namespace {

// Cell coordinates are clamped so they fit an int; boxes beyond share the border cells.
constexpr float kCoordLimit = 1.0e9f;
constexpr std::int64_t kMaxCellsPerBox = 64;
constexpr float kCellWidthInExtents = 2.0f;

bool IsFinite(const Box& box)
{
    return !HasNaN(box) && !glm::any(glm::isinf(box.min)) && !glm::any(glm::isinf(box.max));
}

} // namespace

// Stops counting once past the limit: three spans of two billion cells would overflow.
bool BoxGrid::SpansTooManyCells(const CellRange& range)
{
    std::int64_t count = 1;
    for (int axis = 0; axis < 3; ++axis) {
        count *= static_cast<std::int64_t>(range.hi[axis]) - range.lo[axis] + 1;
        if (count > kMaxCellsPerBox)
            return true;
    }
    return false;
}

// Each bucket's boxes lie side by side in `packed`, counted first, then placed; the chains hold
// only what is filed after.
void BoxGrid::Build(std::span<const Box> boxes, std::span<const std::uint32_t> slots)
{
    cellsPerUnit = 1.0f / CellSize(boxes, slots);
    PlaceBlock(boxes, slots);
    std::size_t hashCount = 16;
    while (hashCount < (blockCells > 0 ? slots.size() / 4 : 4 * slots.size()))
        hashCount *= 2;
    hashMask = static_cast<std::uint32_t>(hashCount - 1);
    const std::size_t bucketCount = blockCells + hashCount;
    heads.assign(bucketCount, kNone);
    entries.clear();
    wideSlots.clear();
    bounds = {glm::vec3(std::numeric_limits<float>::infinity()), glm::vec3(-std::numeric_limits<float>::infinity())};
    filings.assign(boxes.size(), Filing::None);
    filedRanges.resize(boxes.size());
    starts.assign(bucketCount + 1, 0);
    for (const std::uint32_t slot : slots)
        if (Classify(slot, boxes[slot]) == Filing::Cells)
            ForEachBucket(filedRanges[slot], [&](std::uint32_t bucket) { ++starts[bucket + 1]; });
    for (std::size_t bucket = 0; bucket < bucketCount; ++bucket)
        starts[bucket + 1] += starts[bucket];
    placed.assign(starts.begin(), starts.end() - 1);
    packed.resize(starts.back());
    for (const std::uint32_t slot : slots)
        if (filings[slot] == Filing::Cells)
            ForEachBucket(filedRanges[slot], [&](std::uint32_t bucket) { packed[placed[bucket]++] = slot; });
}

// The block spans the cells of the finite boxes, when it holds at most eight cells per box.
void BoxGrid::PlaceBlock(std::span<const Box> boxes, std::span<const std::uint32_t> slots)
{
    blockLo = glm::ivec3(0);
    blockSize = glm::uvec3(0);
    blockCells = 0;
    glm::ivec3 lo(std::numeric_limits<int>::max());
    glm::ivec3 hi(std::numeric_limits<int>::min());
    for (const std::uint32_t slot : slots)
        if (IsFinite(boxes[slot])) {
            const CellRange range = RangeOf(boxes[slot]);
            lo = glm::min(lo, range.lo);
            hi = glm::max(hi, range.hi);
        }
    if (lo.x > hi.x)
        return;
    double cells = 1.0;
    for (int axis = 0; axis < 3; ++axis)
        cells *= static_cast<double>(hi[axis]) - lo[axis] + 1.0;
    if (cells > 8.0 * static_cast<double>(slots.size()) + 64.0)
        return;
    blockLo = lo;
    blockSize = glm::uvec3(hi - lo + 1);
    blockCells = blockSize.x * blockSize.y * blockSize.z;
}

// The median extent of the finite boxes, so a few huge ones do not coarsen the grid.
float BoxGrid::CellSize(std::span<const Box> boxes, std::span<const std::uint32_t> slots)
{
    extents.clear();
    for (const std::uint32_t slot : slots)
        if (IsFinite(boxes[slot])) {
            const glm::vec3 extent = glm::abs(boxes[slot].max - boxes[slot].min);
            extents.push_back(std::max({extent.x, extent.y, extent.z}));
        }
    if (extents.empty())
        return 1.0f;
    const auto middle = extents.begin() + static_cast<std::ptrdiff_t>(extents.size() / 2);
    std::nth_element(extents.begin(), middle, extents.end());
    // Bounded so that its inverse is a finite, non-zero scale.
    return std::clamp(*middle * kCellWidthInExtents, 1.0e-6f, 1.0e30f);
}

// Cell coordinates grow monotonically with the position, so two boxes that share a point share a
// cell. The corners are ordered first: a negative size turns a box inside out, yet it can still
// overlap a box that reaches across its whole span.
BoxGrid::CellRange BoxGrid::RangeOf(const Box& box) const
{
    const auto cell = [this](float v) {
        return static_cast<int>(std::floor(std::clamp(v * cellsPerUnit, -kCoordLimit, kCoordLimit)));
    };
    const glm::vec3 lo = glm::min(box.min, box.max);
    const glm::vec3 hi = glm::max(box.min, box.max);
    return {{cell(lo.x), cell(lo.y), cell(lo.z)}, {cell(hi.x), cell(hi.y), cell(hi.z)}};
}

// Keeps a box apart when it spans too many cells; otherwise notes its cells. Nothing for a NaN.
BoxGrid::Filing BoxGrid::Classify(std::uint32_t slot, const Box& box)
{
    if (HasNaN(box))
        return Filing::None;
    const CellRange range = RangeOf(box);
    if (SpansTooManyCells(range)) {
        wideSlots.push_back(slot);
        return filings[slot] = Filing::Wide;
    }
    filedRanges[slot] = range;
    bounds = {glm::min(bounds.min, glm::min(box.min, box.max)), glm::max(bounds.max, glm::max(box.min, box.max))};
    return filings[slot] = Filing::Cells;
}

void BoxGrid::File(std::uint32_t slot, const Box& box)
{
    if (filings[slot] == Filing::Wide || HasNaN(box))
        return;
    const CellRange before = filedRanges[slot];
    const Filing was = filings[slot];
    if (Classify(slot, box) != Filing::Cells || (was == Filing::Cells && filedRanges[slot] == before))
        return;
    ForEachBucket(filedRanges[slot], [&](std::uint32_t bucket) {
        entries.push_back({slot, heads[bucket]});
        heads[bucket] = static_cast<std::uint32_t>(entries.size() - 1);
    });
}

} // namespace Lmf::PhysicsSystem
