#include "render/PickPass.h"

#include <vector>

#include <epoxy/gl.h>

#include "render/MainShader.h"
#include "render/ScenePass.h"
#include "render/ShaderProgram.h"

namespace Lmf {

namespace {

// A click this many pixels or fewer from a camera marker's drawn lines picks its camera: the
// lines are one pixel wide, too thin to hit on purpose.
constexpr int kMarkerReach = 3;

constexpr const char* kPickFragmentSource = R"(
    #version 330 core
    uniform uint u_EntityId;
    out uint FragId;

    void main()
    {
        FragId = u_EntityId;
    }
)";

} // namespace

void PickPass::Resize(glm::ivec2 imageSize)
{
    size = imageSize;
    fbo = GlFramebuffer::Generate();
    glBindFramebuffer(GL_FRAMEBUFFER, fbo.Get());

    ids = GlRenderbuffer::Generate();
    glBindRenderbuffer(GL_RENDERBUFFER, ids.Get());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_R32UI, size.x, size.y);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, ids.Get());

    // The scene framebuffer's depth format: the same precision settles near ties the same way.
    depth = GlRenderbuffer::Generate();
    glBindRenderbuffer(GL_RENDERBUFFER, depth.Get());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, size.x, size.y);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth.Get());
}

EntityHandle PickPass::Pick(Renderer& renderer, Scene& scene, const CameraMatrices& camera, glm::ivec2 imageSize,
                            glm::ivec2 pixel)
{
    return PickAt(renderer, scene, camera, imageSize, pixel).entity;
}

PickHit PickPass::PickAt(Renderer& renderer, Scene& scene, const CameraMatrices& camera, glm::ivec2 imageSize,
                         glm::ivec2 pixel)
{
    if (glm::any(glm::lessThan(pixel, glm::ivec2(0))) || glm::any(glm::greaterThanEqual(pixel, imageSize)))
        return {};
    if (!program) {
        program = CreateShaderProgram(kMainVertexSource, kPickFragmentSource);
        pose.emplace(program.Get());
        viewProjection = UniformLocation(program.Get(), "u_ViewProjection");
        entityId = UniformLocation(program.Get(), "u_EntityId");
    }
    if (imageSize != size)
        Resize(imageSize);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo.Get());
    glViewport(0, 0, size.x, size.y);

    // Only the pixels a marker can be picked from are cleared and rasterised: the square of
    // kMarkerReach around the asked pixel, within the image. The vertex work is the scene pass's.
    const glm::ivec2 low = glm::max(pixel - kMarkerReach, glm::ivec2(0));
    const glm::ivec2 extent = glm::min(pixel + kMarkerReach + 1, size) - low;
    glEnable(GL_SCISSOR_TEST);
    glScissor(low.x, low.y, extent.x, extent.y);
    const GLuint none = static_cast<GLuint>(kNullEntity);
    glClearBufferuiv(GL_COLOR, 0, &none);
    glClearBufferfi(GL_DEPTH_STENCIL, 0, 1.0f, 0);

    glUseProgram(program.Get());
    SetUniform(viewProjection, camera.projection * camera.view);
    scene.view<TransformComponent, MeshComponent>().each(
        [&](EntityHandle entity, TransformComponent& transform, MeshComponent& mesh) {
            SetUniform(entityId, static_cast<std::uint32_t>(entity));
            renderer.DrawMeshShape(*pose, transform, mesh);
        });
    GLuint meshId = none;
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glReadPixels(pixel.x, pixel.y, 1, 1, GL_RED_INTEGER, GL_UNSIGNED_INT, &meshId);
    float depthAtPixel = 1.0f; // the meshes' alone: markers are lines, nothing to land on
    glReadPixels(pixel.x, pixel.y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depthAtPixel);

    // The markers on their own, tested against the meshes' depth as the scene pass draws them
    // after the meshes: a line hidden behind a mesh is not there to click.
    glClearBufferuiv(GL_COLOR, 0, &none);
    EachCameraMarker(scene, [&](EntityHandle entity, const glm::mat4& transform) {
        SetUniform(entityId, static_cast<std::uint32_t>(entity));
        renderer.DrawCameraGizmoShape(*pose, transform);
    });
    std::vector<GLuint> markerIds(static_cast<std::size_t>(extent.x * extent.y), none);
    glReadPixels(low.x, low.y, extent.x, extent.y, GL_RED_INTEGER, GL_UNSIGNED_INT, markerIds.data());
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, kWindowSize.x, kWindowSize.y);

    // The nearest marker line within reach wins over whatever the pixel shows.
    GLuint id = meshId;
    int nearest = kMarkerReach * kMarkerReach + 1; // squared distance in pixels
    for (int y = 0; y < extent.y; ++y) {
        for (int x = 0; x < extent.x; ++x) {
            const GLuint marker = markerIds[static_cast<std::size_t>(y * extent.x + x)];
            const glm::ivec2 offset = low + glm::ivec2(x, y) - pixel;
            const int distance = offset.x * offset.x + offset.y * offset.y;
            if (marker != none && distance < nearest) {
                nearest = distance;
                id = marker;
            }
        }
    }
    const EntityHandle picked{id};
    return {scene.valid(picked) ? picked : kNullEntity, meshId == none ? 1.0f : depthAtPixel};
}

} // namespace Lmf
