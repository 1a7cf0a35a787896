#pragma once
// What the "Scene 3D" panel asked for in this frame's UI, served by the frame loop right after
// it: selecting the entity drawn under a clicked pixel, framing the selection (F), and fitting
// a box collider to its entity's model ("Fit to Mesh").

#include <glm/glm.hpp>

#include "app/EditorCamera.h"
#include "editor/EditorState.h"
#include "render/BoundingSphere.h"
#include "render/PickPass.h"
#include "render/Renderer.h"
#include "scene/Registry.h"

namespace Lmf {

// Whether framing can bring the sphere into view: one that is not finite, or wider than 10^6
// units, would put the editor camera at NaN or beyond any useful precision.
bool CanFrame(const BoundingSphere& sphere);

// Each request is cleared once served. sceneImageSize is the scene framebuffer's size, which
// the click's pixel refers to.
void ServeViewportRequests(EditorState& state, Scene& scene, Renderer& renderer, PickPass& pickPass,
                           EditorCamera& camera, glm::ivec2 sceneImageSize);

} // namespace Lmf
