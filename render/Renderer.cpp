#include "render/Renderer.h"

#include <string>

#include <epoxy/gl.h>

#include "render/CameraGizmo.h"
#include "render/MainShader.h"
#include "render/ShaderProgram.h"

namespace Lmf {

Renderer::Renderer()
{
    mainProgram = CreateShaderProgram(kMainVertexSource, kMainFragmentSource);
    CreateSkysphere();
    CreateCameraGizmo();
}

void Renderer::UploadFrameUniforms(const glm::mat4& viewProjection, const EnvironmentSettings& environment,
                                   std::span<const PointLightData> lights)
{
    const std::uint32_t program = mainProgram.Get();
    glUseProgram(program);
    SetUniform(program, "u_ViewProjection", viewProjection);
    SetUniform(program, "u_SunDir", environment.sunDir);
    SetUniform(program, "u_SunColor", environment.sunColor);
    SetUniform(program, "u_AmbientStrength", environment.ambientStrength);

    int count = 0;
    for (const PointLightData& light : lights) {
        if (count == kMaxPointLights)
            break;
        const std::string element = "u_PointLights[" + std::to_string(count) + "]";
        SetUniform(program, (element + ".position").c_str(), light.position);
        SetUniform(program, (element + ".color").c_str(), light.color);
        SetUniform(program, (element + ".intensity").c_str(), light.intensity);
        SetUniform(program, (element + ".radius").c_str(), light.radius);
        ++count;
    }
    SetUniform(program, "u_PointLightCount", count);
}

const Texture& Renderer::CachedTexture(const std::string& path)
{
    auto& slot = textures[path];
    if (!slot)
        slot = std::make_unique<Texture>(path); // failed loads stay cached, so they report once
    return *slot;
}

void Renderer::DrawMeshEntity(const TransformComponent& transform, MeshComponent& mesh,
                              const std::string& texturePath, float dt)
{
    const std::uint32_t program = mainProgram.Get();
    glUseProgram(program);

    Model* model = nullptr;
    if (!mesh.path.empty()) {
        auto& slot = models[mesh.path];
        if (!slot)
            slot = std::make_unique<Model>(mesh.path);
        model = slot.get();
        // The names are not saved with the scene, so an entity loaded after its model was cached
        // (a reload, a second entity) gets them here too; a list an entity already has is kept.
        if (mesh.animationNames.empty())
            mesh.animationNames = model->AnimationNames();
    }

    bool hasAnimation = false;
    if (model && mesh.playing && !mesh.animationNames.empty()) {
        mesh.time += dt * mesh.speed;
        model->UpdateAnimation(mesh);
        if (!model->Palette().empty()) {
            SetUniform(program, "u_FinalBonesMatrices", std::span<const glm::mat4>(model->Palette()));
            hasAnimation = true;
        }
    }
    SetUniform(program, "u_HasAnimation", hasAnimation);

    const bool hasTexture = IsImagePathSet(texturePath);
    if (hasTexture)
        CachedTexture(texturePath).Bind();

    SetUniform(program, "u_Transform", transform.GetModelMatrix());
    SetUniform(program, "u_Color", mesh.color);
    SetUniform(program, "u_HasTexture", hasTexture);
    SetUniform(program, "u_Texture", 0);

    if (model) {
        model->Draw();
        glBindVertexArray(0);
    }
}

void Renderer::DrawCameraGizmo(const glm::mat4& viewProjection, const glm::mat4& transform)
{
    const std::uint32_t program = mainProgram.Get();
    glUseProgram(program);
    SetUniform(program, "u_ViewProjection", viewProjection);
    SetUniform(program, "u_Transform", transform);
    SetUniform(program, "u_Color", glm::vec3(0.0f, 1.0f, 1.0f));
    SetUniform(program, "u_HasTexture", false);
    SetUniform(program, "u_HasAnimation", false);
    glBindVertexArray(cameraGizmoVao.Get());
    glDrawArrays(GL_LINES, 0, kCameraGizmoVertexCount);
    glBindVertexArray(0);
}

} // namespace Lmf
