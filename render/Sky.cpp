// The sky part of the Renderer: its sphere, its program and its draw.
#include <epoxy/gl.h>

#include "render/Renderer.h"
#include "render/ShaderProgram.h"
#include "render/SkyShader.h"
#include "render/SkySphere.h"

namespace Lmf {

// Needs a current GL context, and has to run before DrawSkysphere, which uses the program, vertex
// array and index count set here.
void Renderer::CreateSkysphere()
{
    skyProgram = CreateShaderProgram(kSkyVertexSource, kSkyFragmentSource);
    skyVao = GlVertexArray::Generate();
    skyVbo = GlBuffer::Generate();
    skyEbo = GlBuffer::Generate();

    const SkySphereMesh mesh = BuildSkySphere();
    skyIndexCount = static_cast<std::uint32_t>(mesh.indices.size());

    // Bound first so that the vertex array records the index buffer and both attribute layouts;
    // drawing then needs only this one bind.
    glBindVertexArray(skyVao.Get());
    glBindBuffer(GL_ARRAY_BUFFER, skyVbo.Get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(float)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, skyEbo.Get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    // Five floats per vertex, 20 bytes: the position at byte 0 and the texture coordinates at byte
    // 12.
    constexpr GLsizei kStride = 5 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<const void*>(3 * sizeof(float)));
}

void Renderer::DrawSkysphere(const glm::mat4& view, const glm::mat4& projection,
                             const EnvironmentSettings& environment)
{
    // Without an image nothing is drawn, and the colour the target was cleared to stays as the
    // sky.
    if (!IsImagePathSet(environment.skyTexture))
        return;
    const Texture& texture = CachedTexture(environment.skyTexture);

    // The sphere sits on the far plane (depth 1), which only passes against a cleared buffer with LEQUAL.
    glDepthFunc(GL_LEQUAL);
    const std::uint32_t program = skyProgram.Get();
    glUseProgram(program);
    // Going through mat3 keeps only the camera's rotation, so the sphere stays centred on the
    // viewer.
    SetUniform(program, "u_View", glm::mat4(glm::mat3(view))); // no translation: the sky never moves
    SetUniform(program, "u_Projection", projection);

    glBindVertexArray(skyVao.Get());
    texture.Bind();
    // Unit 0 is the one Texture::Bind has just filled.
    SetUniform(program, "u_SkyTexture", 0);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(skyIndexCount), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    // LESS is GL's default. Meshes drawn afterwards still cover the sky, as their depths are below
    // its 1.
    glDepthFunc(GL_LESS);
}

} // namespace Lmf
