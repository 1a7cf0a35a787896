#pragma once
// Collision layers: two colliders block each other and touch only when each one's layer is in the
// other's mask (bit n - 1 for layer n). The defaults, layer 1 and every layer in the mask, meet
// everything.

#include <cstdint>

#include "scene/Components.h"

namespace Lmf {

struct ColliderLayers {
    std::uint32_t layerBit = 1; // none for a layer outside 1 .. kLayerCount
    std::uint32_t mask = kEveryLayer;
    bool operator==(const ColliderLayers&) const = default;
};

inline ColliderLayers LayersOf(const BoxColliderComponent& collider)
{
    const bool known = collider.layer >= 1 && collider.layer <= kLayerCount;
    return {known ? 1u << (collider.layer - 1) : 0u, static_cast<std::uint32_t>(collider.mask)};
}

// Whether a query's mask takes in colliders of these layers.
inline bool InMask(std::uint32_t mask, const ColliderLayers& layers) { return (layers.layerBit & mask) != 0; }

inline bool LayersMeet(const ColliderLayers& a, const ColliderLayers& b)
{
    return InMask(b.mask, a) && InMask(a.mask, b);
}

} // namespace Lmf
