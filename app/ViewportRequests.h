#pragma once
// What the "Scene 3D" panel asked for in this frame's UI, served by the frame loop right after
// it: selecting the entity drawn under a clicked pixel, and framing the selection (F).

#include <glm/glm.hpp>

#include "app/EditorCamera.h"
#include "editor/EditorState.h"
#include "render/Frustum.h"
#include "render/PickPass.h"
#include "render/Renderer.h"
#include "scene/Registry.h"

namespace Lmf {

struct BoundingSphere {
    glm::vec3 center{0.0f};
    float radius = 0.0f;
};

// The smallest sphere around the box's corners once transformed: centred on the transformed
// centre, reaching its farthest corner (rotation, shear, uneven and negative scale included).
BoundingSphere SphereAround(const Box& box, const glm::mat4& transform);

// The sphere around an entity's model box (bind pose) under its transform; an entity without a
// drawn model stands in as the unit cube at its transform.
BoundingSphere EntitySphere(const Renderer& renderer, Scene& scene, EntityHandle entity);

// Whether framing can bring the sphere into view: one that is not finite, or wider than 10^6
// units, would put the editor camera at NaN or beyond any useful precision.
bool CanFrame(const BoundingSphere& sphere);

// Both requests are cleared once served. sceneImageSize is the scene framebuffer's size, which
// the click's pixel refers to.
void ServeViewportRequests(EditorState& state, Scene& scene, Renderer& renderer, PickPass& pickPass,
                           EditorCamera& camera, glm::ivec2 sceneImageSize);

} // namespace Lmf
