#pragma once
// Box colliders drawn as wire-frame boxes where physics has them: axis-aligned, at the
// entity's position plus the offset, of the collider's size. Solid colliders and triggers have
// colours of their own; the wires show through whatever stands in front of them.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "base/Box.h"
#include "model/GlHandle.h"
#include "render/CameraMatrices.h"
#include "render/StaticVertices.h"
#include "scene/Registry.h"

namespace Lmf {

inline constexpr glm::vec3 kSolidColliderColor{0.25f, 1.0f, 0.35f};
inline constexpr glm::vec3 kTriggerColliderColor{1.0f, 0.55f, 0.1f};

struct ColliderWire {
    Box box;
    bool trigger = false;
};

// The colliders to draw: every one with a transform when every is set, else the selected
// entity's alone (none for a null, destroyed or collider-less selection).
std::vector<ColliderWire> CollidersToDraw(Scene& scene, EntityHandle selected, bool every);

class ColliderWires {
public:
    // Needs a current GL context.
    ColliderWires();

    // Into the bound framebuffer, over what it holds.
    void Draw(const CameraMatrices& camera, const std::vector<ColliderWire>& wires);

private:
    GlProgram program;
    StaticVertices unitBox;
    std::int32_t viewProjection = -1;
    std::int32_t boxMin = -1;
    std::int32_t boxMax = -1;
    std::int32_t color = -1;
};

} // namespace Lmf
