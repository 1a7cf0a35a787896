#include "sim/BroadPhase.h"

#include <algorithm>
#include <cmath>

namespace Lmf::PhysicsSystem {

namespace {

constexpr std::uint32_t kNone = BroadPhase::kNoSlot;
// Cell coordinates are clamped so they fit an int; boxes beyond share the border cells.
constexpr float kCoordLimit = 1.0e9f;
// A box spanning more cells than this is kept apart and tested by every query.
constexpr std::int64_t kMaxCellsPerBox = 64;
// Cells twice as wide as the median collider: such a box lies in one to eight cells, and a cell
// holds a few boxes.
constexpr float kCellWidthInExtents = 2.0f;

bool IsFinite(const Box& box)
{
    return !HasNaN(box) && !glm::any(glm::isinf(box.min)) && !glm::any(glm::isinf(box.max));
}

// Stops counting once past the limit: three spans of two billion cells would overflow.
bool SpansTooManyCells(const glm::ivec3& lo, const glm::ivec3& hi)
{
    std::int64_t count = 1;
    for (int axis = 0; axis < 3; ++axis) {
        count *= static_cast<std::int64_t>(hi[axis]) - lo[axis] + 1;
        if (count > kMaxCellsPerBox)
            return true;
    }
    return false;
}

} // namespace

void BroadPhase::Build(Scene& scene)
{
    entities.clear();
    boxes.clear();
    triggers.clear();
    std::uint32_t indexEnd = 0;
    scene.view<TransformComponent, BoxColliderComponent>().each(
        [&](EntityHandle e, const TransformComponent& transform, const BoxColliderComponent& collider) {
            entities.push_back(e);
            boxes.push_back(WorldBox(transform, collider));
            triggers.push_back(collider.isTrigger ? 1 : 0);
            indexEnd = std::max(indexEnd, EntityIndex(e) + 1);
        });
    const auto count = static_cast<std::uint32_t>(entities.size());
    slotOfIndex.assign(indexEnd, kNone);
    for (std::uint32_t slot = 0; slot < count; ++slot)
        slotOfIndex[EntityIndex(entities[slot])] = slot;

    cellsPerUnit = 1.0f / CellSize();
    std::size_t bucketCount = 16;
    while (bucketCount < 4 * static_cast<std::size_t>(count))
        bucketCount *= 2;
    heads.assign(bucketCount, kNone);
    entries.clear();
    wideSlots.clear();
    filings.assign(count, Filing::None);
    seenIn.assign(count, 0);
    query = 0;
    filedRanges.resize(count);
    for (std::uint32_t slot = 0; slot < count; ++slot)
        File(slot);
}

// The median extent of the finite boxes, so a few huge ones do not coarsen the grid.
float BroadPhase::CellSize()
{
    extents.clear();
    for (const Box& box : boxes)
        if (IsFinite(box)) {
            const glm::vec3 extent = glm::abs(box.max - box.min);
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
BroadPhase::CellRange BroadPhase::RangeOf(const Box& box) const
{
    const auto cell = [this](float v) {
        return static_cast<int>(std::floor(std::clamp(v * cellsPerUnit, -kCoordLimit, kCoordLimit)));
    };
    const glm::vec3 lo = glm::min(box.min, box.max);
    const glm::vec3 hi = glm::max(box.min, box.max);
    return {{cell(lo.x), cell(lo.y), cell(lo.z)}, {cell(hi.x), cell(hi.y), cell(hi.z)}};
}

std::uint32_t BroadPhase::Bucket(int x, int y, int z) const
{
    const std::uint32_t hash = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u ^
                               static_cast<std::uint32_t>(z) * 83492791u;
    return hash & static_cast<std::uint32_t>(heads.size() - 1);
}

// A box with a NaN overlaps nothing and is not filed. A moved box is filed again under its new
// cells without leaving the old ones: a stale entry costs one exact test, never a wrong answer.
void BroadPhase::File(std::uint32_t slot)
{
    const Box& box = boxes[slot];
    if (filings[slot] == Filing::Wide || HasNaN(box))
        return;
    const CellRange range = RangeOf(box);
    if (SpansTooManyCells(range.lo, range.hi)) {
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
}

void BroadPhase::Candidates(const Box& box, std::vector<std::uint32_t>& slots)
{
    slots.clear();
    if (HasNaN(box))
        return;
    const CellRange range = RangeOf(box);
    if (SpansTooManyCells(range.lo, range.hi)) {
        for (std::uint32_t slot = 0; slot < boxes.size(); ++slot)
            slots.push_back(slot);
        return;
    }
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
    for (const std::uint32_t slot : wideSlots)
        take(slot);
    for (int z = range.lo.z; z <= range.hi.z; ++z)
        for (int y = range.lo.y; y <= range.hi.y; ++y)
            for (int x = range.lo.x; x <= range.hi.x; ++x)
                for (std::uint32_t e = heads[Bucket(x, y, z)]; e != kNone; e = entries[e].next)
                    take(entries[e].slot);
}

void BroadPhase::Moved(EntityHandle self, const Box& box)
{
    LMF_ASSERT(SlotOf(self) != kNoSlot);
    const std::uint32_t slot = slotOfIndex[EntityIndex(self)];
    boxes[slot] = box;
    File(slot);
}

} // namespace Lmf::PhysicsSystem
