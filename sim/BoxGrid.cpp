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
    return !glm::any(glm::isnan(box.min)) && !glm::any(glm::isnan(box.max)) && !glm::any(glm::isinf(box.min)) &&
           !glm::any(glm::isinf(box.max));
}

} // namespace

bool BoxGrid::HasNaN(const Box& box) { return glm::any(glm::isnan(box.min)) || glm::any(glm::isnan(box.max)); }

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

void BoxGrid::Build(std::span<const Box> boxes, std::span<const std::uint32_t> slots)
{
    cellsPerUnit = 1.0f / CellSize(boxes, slots);
    std::size_t bucketCount = 16;
    while (bucketCount < 4 * slots.size())
        bucketCount *= 2;
    heads.assign(bucketCount, kNone);
    entries.clear();
    wideSlots.clear();
    bounds = {glm::vec3(std::numeric_limits<float>::infinity()), glm::vec3(-std::numeric_limits<float>::infinity())};
    filings.assign(boxes.size(), Filing::None);
    filedRanges.resize(boxes.size());
    for (const std::uint32_t slot : slots)
        File(slot, boxes[slot]);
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

void BoxGrid::File(std::uint32_t slot, const Box& box)
{
    if (filings[slot] == Filing::Wide || HasNaN(box))
        return;
    const CellRange range = RangeOf(box);
    if (SpansTooManyCells(range)) {
        wideSlots.push_back(slot);
        filings[slot] = Filing::Wide;
        return;
    }
    if (filings[slot] == Filing::Cells && filedRanges[slot] == range)
        return;
    for (int z = range.lo.z; z <= range.hi.z; ++z)
        for (int y = range.lo.y; y <= range.hi.y; ++y)
            for (int x = range.lo.x; x <= range.hi.x; ++x) {
                std::uint32_t& head = heads[Bucket(x, y, z)];
                entries.push_back({slot, head});
                head = static_cast<std::uint32_t>(entries.size() - 1);
            }
    filings[slot] = Filing::Cells;
    filedRanges[slot] = range;
    bounds = {glm::min(bounds.min, glm::min(box.min, box.max)), glm::max(bounds.max, glm::max(box.min, box.max))};
}

} // namespace Lmf::PhysicsSystem
