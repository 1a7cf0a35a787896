/*
 * Renders one entity into an offscreen framebuffer, seen from a camera that orbits a fixed point,
 * and returns the colour texture. The angles give the eye, which places both the view and the only
 * light.
 */
#include "render/AnimationPreview.h"

#include <cmath>
#include <string>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

namespace Lmf {

namespace {

constexpr float kFieldOfView = 45.0f; // degrees
constexpr float kOrbitRadius = 4.0f;
const glm::vec3 kOrbitCentre(0.0f, 2.0f, 0.0f);
const glm::vec3 kLookAt(0.0f, 1.0f, 0.0f);

} // namespace

// Angles are in radians: yaw 0 and pitch 0 put the eye at (0, 2, 4), and a positive pitch raises
// it.
glm::vec3 PreviewEyePosition(float yaw, float pitch)
{
    return glm::vec3(std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch)) *
               kOrbitRadius +
           kOrbitCentre;
}

std::uint32_t DrawAnimationPreview(Scene& scene, EntityHandle entity, float yaw, float pitch, Renderer& renderer,
                                   Framebuffer& framebuffer, const EnvironmentSettings& environment, float dt)
{
    // Leaves before any GL call; 0 names no texture.
    if (!scene.valid(entity))
        return 0;

    framebuffer.BindForDrawing();
    glViewport(0, 0, kPreviewSize.x, kPreviewSize.y);
    glClearColor(0.3f, 0.3f, 0.35f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const TransformComponent* transform = scene.try_get<TransformComponent>(entity);
    MeshComponent* mesh = scene.try_get<MeshComponent>(entity);
    // The clear has already run, so an entity lacking either component shows plain background
    // instead of the previous picture.
    if (transform && mesh) {
        const glm::mat4 projection = glm::perspective(kFieldOfView * kDegreesToRadians,
                                                      static_cast<float>(kPreviewSize.x) / kPreviewSize.y, 0.1f, 100.0f);
        const glm::vec3 eye = PreviewEyePosition(yaw, pitch);
        const glm::mat4 view = glm::lookAt(eye, kLookAt, glm::vec3(0.0f, 1.0f, 0.0f));

        // Moving a copy keeps the entity's place in the scene; its other transform values still
        // apply.
        TransformComponent atOrigin = *transform;
        atOrigin.position = glm::vec3(0.0f);
        const MaterialComponent* material = scene.try_get<MaterialComponent>(entity);
        // A light at the eye keeps the side facing the camera lit at every orbit angle.
        const PointLightData light{eye, glm::vec3(1.0f), 1.5f, 20.0f};
        renderer.UploadFrameUniforms(projection * view, environment, {&light, 1});
        renderer.DrawMeshEntity(atOrigin, *mesh, material ? material->texturePath : std::string(), dt);
    }

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return framebuffer.ColorTexture();
}

} // namespace Lmf
