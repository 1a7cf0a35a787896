#include "render/ScenePass.h"

#include <vector>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

namespace Lmf {

namespace {

std::vector<PointLightData> CollectPointLights(Scene& scene)
{
    std::vector<PointLightData> lights;
    scene.view<TransformComponent, PointLightComponent>().each(
        [&lights](EntityHandle, TransformComponent& transform, PointLightComponent& light) {
            lights.push_back({transform.position, light.color, light.intensity, light.radius});
        });
    return lights;
}

void DrawCameraGizmos(Renderer& renderer, Scene& scene, const glm::mat4& viewProjection)
{
    scene.view<TransformComponent, CameraComponent>().each(
        [&](EntityHandle, TransformComponent& transform, CameraComponent& camera) {
            if (camera.showDebug)
                renderer.DrawCameraGizmo(viewProjection, transform.GetModelMatrix());
        });
}

} // namespace

std::optional<float> BeginScenePass(Framebuffer& framebuffer, glm::vec2 viewportSize)
{
    framebuffer.BindForDrawing();
    std::optional<float> aspect;
    if (viewportSize.x > 0.0f && viewportSize.y > 0.0f) {
        const auto width = static_cast<std::int32_t>(viewportSize.x);
        const auto height = static_cast<std::int32_t>(viewportSize.y);
        if (width != framebuffer.Width() || height != framebuffer.Height()) {
            framebuffer.Create(width, height);
            framebuffer.BindForDrawing();
        }
        glViewport(0, 0, width, height);
        aspect = viewportSize.x / viewportSize.y;
    }
    return aspect;
}

CameraMatrices ChooseSceneCamera(Scene& scene, SceneState sceneState, glm::vec2 viewportSize,
                                 const CameraMatrices& editorCamera)
{
    if (sceneState != SceneState::Play)
        return editorCamera;

    std::optional<CameraMatrices> chosen;
    scene.view<TransformComponent, CameraComponent>().each(
        [&](EntityHandle, TransformComponent& transform, CameraComponent& camera) {
            if (chosen || !camera.primary)
                return;
            const float aspect = viewportSize.y > 0.0f ? viewportSize.x / viewportSize.y : 1.0f;
            chosen = CameraMatrices{glm::inverse(transform.GetModelMatrix()),
                                    glm::perspective(glm::radians(camera.fov), aspect, camera.nearPlane, camera.farPlane)};
        });
    return chosen.value_or(editorCamera);
}

void DrawScenePass(Renderer& renderer, Scene& scene, const EnvironmentSettings& environment, SceneState sceneState,
                   glm::vec2 viewportSize, const CameraMatrices& editorCamera, float dt)
{
    const glm::vec3& sky = environment.skyColor;
    glClearColor(sky.r, sky.g, sky.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const CameraMatrices camera = ChooseSceneCamera(scene, sceneState, viewportSize, editorCamera);
    const glm::mat4 viewProjection = camera.projection * camera.view;

    renderer.DrawSkysphere(camera.view, camera.projection, environment);
    renderer.UploadFrameUniforms(viewProjection, environment, CollectPointLights(scene));

    const std::string noTexture; // an entity without a material draws untextured
    scene.view<TransformComponent, MeshComponent>().each(
        [&](EntityHandle entity, TransformComponent& transform, MeshComponent& mesh) {
            const MaterialComponent* material = scene.try_get<MaterialComponent>(entity);
            renderer.DrawMeshEntity(transform, mesh, material ? material->texturePath : noTexture, dt);
        });

    if (sceneState == SceneState::Edit)
        DrawCameraGizmos(renderer, scene, viewProjection);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, kWindowSize.x, kWindowSize.y);
    glClear(GL_COLOR_BUFFER_BIT);
}

} // namespace Lmf
