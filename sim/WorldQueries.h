#pragma once
// What scripts ask of the world: the first collider along a ray, the colliders inside a box.
// Both answer from the colliders as they are when asked, moves made earlier in the frame
// included: the engine tells a move of one entity (followed at once) apart from a change it does
// not follow one by one (a new frame, an entity spawned), after which the next query files every
// collider again, keeping the grid of the still ones.

#include <cstdint>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "base/Box.h"
#include "scene/Registry.h"
#include "sim/BroadPhase.h"

namespace Lmf {

struct RaycastHit {
    EntityHandle entity = kNullEntity;
    glm::vec3 point{0.0f};
    RayHit hit;
    bool trigger = false;
};

class WorldQueries {
public:
    // The colliders may have changed in any way: the next query files them all again.
    void Forget() { filed = false; }
    // The entity's place changed: followed at once if the colliders are filed.
    void Moved(const Scene& scene, EntityHandle entity);

    // The nearest collider on one of mask's layers that a ray from origin along direction (of
    // length 1) hits within maxDistance (see CastRay; triggers included), the one filed first
    // among equally near ones.
    std::optional<RaycastHit> Raycast(Scene& scene, const glm::vec3& origin, const glm::vec3& direction,
                                      float maxDistance, std::uint32_t mask);
    // Every collider on one of mask's layers that overlaps box (triggers included), in the order
    // they are filed.
    void OverlapBox(Scene& scene, const Box& box, std::uint32_t mask, std::vector<EntityHandle>& found);

private:
    void File(Scene& scene);
    void Nearest(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, std::uint32_t mask,
                 std::uint32_t& best, RayHit& bestHit);

    PhysicsSystem::BroadPhase colliders;
    bool filed = false;
    std::vector<std::uint32_t> candidates;
};

} // namespace Lmf
