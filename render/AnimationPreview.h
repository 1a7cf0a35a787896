#pragma once
// The animation editor's preview: the open entity alone, drawn at the origin into the preview
// framebuffer through a fixed orbit camera with one light at the eye.

#include <cstdint>

#include <glm/glm.hpp>

#include "render/Framebuffer.h"
#include "render/Renderer.h"
#include "scene/Components.h"
#include "scene/Registry.h"

namespace Lmf {

// The preview framebuffer's size; the preview pass draws its whole area.
inline constexpr glm::ivec2 kPreviewSize{800, 600};

// The orbit eye for yaw and pitch in radians: radius 4 around (0, 2, 0).
glm::vec3 PreviewEyePosition(float yaw, float pitch);

// Runs the pass when entity is valid, open window or not, seen from the orbit eye at yaw and
// pitch, and returns the framebuffer's colour texture; returns 0 and draws nothing otherwise.
// The entity's clock advances by dt like in any draw. Leaves the window framebuffer bound.
std::uint32_t DrawAnimationPreview(Scene& scene, EntityHandle entity, float yaw, float pitch, Renderer& renderer,
                                   Framebuffer& framebuffer, const EnvironmentSettings& environment, float dt);

} // namespace Lmf
