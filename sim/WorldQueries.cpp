#include "sim/WorldQueries.h"

#include <algorithm>
#include <cmath>

#include "sim/PhysicsRules.h"

namespace Lmf {

namespace {

constexpr std::uint32_t kNoSlot = PhysicsSystem::BroadPhase::kNoSlot;

} // namespace

void WorldQueries::File(Scene& scene)
{
    if (!filed)
        colliders.Build(scene);
    filed = true;
}

void WorldQueries::Moved(const Scene& scene, EntityHandle entity)
{
    if (!filed || colliders.SlotOf(entity) == kNoSlot)
        return;
    const auto* transform = scene.try_get<TransformComponent>(entity);
    const auto* collider = scene.try_get<BoxColliderComponent>(entity);
    if (transform && collider)
        colliders.Moved(entity, PhysicsSystem::WorldBox(*transform, *collider));
}

std::optional<RaycastHit> WorldQueries::Raycast(Scene& scene, const glm::vec3& origin, const glm::vec3& direction,
                                                float maxDistance, std::uint32_t mask)
{
    File(scene);
    std::uint32_t best = kNoSlot;
    RayHit bestHit;
    Nearest(origin, direction, maxDistance, mask, best, bestHit);
    if (best == kNoSlot)
        return std::nullopt;
    return RaycastHit{colliders.EntityAt(best), origin + direction * bestHit.distance, bestHit,
                      colliders.IsTrigger(best)};
}

// Walks the ray in pieces one cell long, within the box holding every collider filed by cells,
// and stops at the first piece where a hit was found: anything nearer lies in a piece before.
// A ray that would take more pieces than there are colliders tests them all instead.
void WorldQueries::Nearest(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           std::uint32_t mask, std::uint32_t& best, RayHit& bestHit)
{
    const auto consider = [&](std::uint32_t slot) {
        if (!InMask(mask, colliders.LayersAt(slot)))
            return;
        const std::optional<RayHit> hit = CastRay(colliders.BoxAt(slot), origin, direction, maxDistance);
        if (hit && (best == kNoSlot || hit->distance < bestHit.distance ||
                    (hit->distance == bestHit.distance && slot < best))) {
            best = slot;
            bestHit = *hit;
        }
    };
    const float step = colliders.CellWidth();
    // Grown, so that rounding cannot lose a box on the bounds' edge.
    const float margin = step * 0.01f;
    const Box bounds{colliders.CellBounds().min - margin, colliders.CellBounds().max + margin};
    float from = 0.0f;
    float to = 0.0f; // outside the bounds only the colliders kept apart can be met: one look-up finds them
    if (const std::optional<RayHit> inBounds = CastRay(bounds, origin, direction, maxDistance)) {
        from = inBounds->distance;
        to = inBounds->exit;
    }
    const float pieces = std::ceil((to - from) / step);
    if (!(pieces <= static_cast<float>(colliders.Count()))) {
        for (std::uint32_t slot = 0; slot < colliders.Count(); ++slot)
            consider(slot);
        return;
    }
    for (float piece = 0.0f;; ++piece) {
        const float end = std::min(from + (piece + 1.0f) * step, to);
        const glm::vec3 a = origin + direction * (from + piece * step);
        const glm::vec3 b = origin + direction * end;
        colliders.Candidates({glm::min(a, b) - margin, glm::max(a, b) + margin}, candidates);
        for (const std::uint32_t slot : candidates)
            consider(slot);
        if ((best != kNoSlot && bestHit.distance <= end) || piece + 1.0f >= pieces)
            return;
    }
}

void WorldQueries::OverlapBox(Scene& scene, const Box& box, std::uint32_t mask, std::vector<EntityHandle>& found)
{
    File(scene);
    found.clear();
    colliders.Candidates(box, candidates);
    std::sort(candidates.begin(), candidates.end());
    for (const std::uint32_t slot : candidates)
        if (InMask(mask, colliders.LayersAt(slot)) && Overlaps(box, colliders.BoxAt(slot)))
            found.push_back(colliders.EntityAt(slot));
}

} // namespace Lmf
