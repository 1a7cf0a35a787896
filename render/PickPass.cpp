#include "render/PickPass.h"

#include <epoxy/gl.h>

#include "render/MainShader.h"
#include "render/ScenePass.h"
#include "render/ShaderProgram.h"

namespace Lmf {

namespace {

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
    if (glm::any(glm::lessThan(pixel, glm::ivec2(0))) || glm::any(glm::greaterThanEqual(pixel, imageSize)))
        return kNullEntity;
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

    // Only the asked pixel is cleared and rasterised; the vertex work is the scene pass's.
    glEnable(GL_SCISSOR_TEST);
    glScissor(pixel.x, pixel.y, 1, 1);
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

    GLuint id = none;
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glReadPixels(pixel.x, pixel.y, 1, 1, GL_RED_INTEGER, GL_UNSIGNED_INT, &id);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, kWindowSize.x, kWindowSize.y);

    const EntityHandle picked{id};
    return scene.valid(picked) ? picked : kNullEntity;
}

} // namespace Lmf
