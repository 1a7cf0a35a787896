#include "render/Renderer.h"

#include <string>

#include <epoxy/gl.h>

#include "render/MainShader.h"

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
    glUseProgram(mainProgram);
    SetUniform(mainProgram, "u_ViewProjection", viewProjection);
    SetUniform(mainProgram, "u_SunDir", environment.sunDir);
    SetUniform(mainProgram, "u_SunColor", environment.sunColor);
    SetUniform(mainProgram, "u_AmbientStrength", environment.ambientStrength);

    int count = 0;
    for (const PointLightData& light : lights) {
        if (count == kMaxPointLights)
            break;
        const std::string element = "u_PointLights[" + std::to_string(count) + "]";
        SetUniform(mainProgram, (element + ".position").c_str(), light.position);
        SetUniform(mainProgram, (element + ".color").c_str(), light.color);
        SetUniform(mainProgram, (element + ".intensity").c_str(), light.intensity);
        SetUniform(mainProgram, (element + ".radius").c_str(), light.radius);
        ++count;
    }
    SetUniform(mainProgram, "u_PointLightCount", count);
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
    glUseProgram(mainProgram);

    Model* model = nullptr;
    if (!mesh.path.empty()) {
        auto& slot = models[mesh.path];
        if (!slot)
            slot = std::make_unique<Model>(mesh.path);
        model = slot.get();
        // The names are not saved with the scene, so an entity loaded after its model was cached
        // (a reload, a second entity) gets them here too; a list an entity already has is kept.
        if (mesh.animationNames.empty())
            mesh.animationNames = model->animationNames;
    }

    bool hasAnimation = false;
    if (model && mesh.playing && !mesh.animationNames.empty()) {
        mesh.time += dt * mesh.speed;
        model->UpdateAnimation(mesh);
        if (!model->finalBoneMatrices.empty()) {
            SetUniform(mainProgram, "u_FinalBonesMatrices", std::span<const glm::mat4>(model->finalBoneMatrices));
            hasAnimation = true;
        }
    }
    SetUniform(mainProgram, "u_HasAnimation", hasAnimation);

    const bool hasTexture = IsImagePathSet(texturePath);
    if (hasTexture) {
        const Texture& texture = CachedTexture(texturePath);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture.id);
    }

    SetUniform(mainProgram, "u_Transform", transform.GetModelMatrix());
    SetUniform(mainProgram, "u_Color", mesh.color);
    SetUniform(mainProgram, "u_HasTexture", hasTexture);
    SetUniform(mainProgram, "u_Texture", 0);

    if (model) {
        glBindVertexArray(model->vao);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(model->indices.size()), GL_UNSIGNED_INT, nullptr);
        glBindVertexArray(0);
    }
}

} // namespace Lmf
