#pragma once
// Which entity the scene pass drew at one pixel of the scene image. Every mesh entity's
// identifier is drawn into an integer image through the main vertex stage, with the scene
// pass's camera, bone palettes, draw order, depth format and depth test, so the answer is what
// the user saw there. Camera markers are drawn the same way after the meshes, as edit mode
// draws them, and one whose drawn lines pass within 3 pixels of the click is picked over what
// the pixel shows. The pass runs only when asked (a click) and rasterises only the 7 x 7 pixels
// around the click.

#include <cstdint>
#include <optional>

#include <glm/glm.hpp>

#include "model/GlHandle.h"
#include "render/CameraMatrices.h"
#include "render/Renderer.h"
#include "scene/Registry.h"

namespace Lmf {

// What a pick found at a pixel: the entity, as Pick gives it, and the depth (0 near to 1 far)
// of the mesh surface drawn there, 1 where no mesh covers the pixel.
struct PickHit {
    EntityHandle entity = kNullEntity;
    float depth = 1.0f;
};

class PickPass {
public:
    // The camera whose marker lines pass within 3 pixels of pixel (origin bottom left) of an
    // image of imageSize seen through camera, the nearest first; else the entity whose mesh
    // covers the pixel, posed as the scene pass last drew it; null for the sky or a pixel
    // outside the image. Needs a current context; ends with the window framebuffer bound, the
    // viewport at the window size and the scissor test off, as the scene pass does.
    EntityHandle Pick(Renderer& renderer, Scene& scene, const CameraMatrices& camera, glm::ivec2 imageSize,
                      glm::ivec2 pixel);
    // The same pick with the depth of the surface under the pixel.
    PickHit PickAt(Renderer& renderer, Scene& scene, const CameraMatrices& camera, glm::ivec2 imageSize,
                   glm::ivec2 pixel);

private:
    // (Re)makes the two images at the scene image's size, so the viewport transform is the same.
    void Resize(glm::ivec2 imageSize);

    // Built on the first pick, so a session without clicks pays nothing.
    GlProgram program;
    std::optional<PoseUniforms> pose;
    std::int32_t viewProjection = -1;
    std::int32_t entityId = -1;
    GlFramebuffer fbo;
    GlRenderbuffer ids;
    GlRenderbuffer depth;
    glm::ivec2 size{0};
};

} // namespace Lmf
