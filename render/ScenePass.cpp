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

// The camera entity a frame is seen through: in play mode the first primary camera in view
// order; the null entity in edit mode or when there is none (the editor camera is used then).
EntityHandle SceneCameraEntity(Scene& scene, SceneState sceneState)
{
    EntityHandle found = kNullEntity;
    if (sceneState != SceneState::Play)
        return found;
    scene.view<TransformComponent, CameraComponent>().each([&found](EntityHandle entity, TransformComponent&,
                                                                    CameraComponent& camera) {
        if (IsNull(found) && camera.primary)
            found = entity;
    });
    return found;
}

} // namespace

std::optional<float> BeginScenePass(Framebuffer& framebuffer, glm::vec2 viewportSize)
{
    framebuffer.BindForDrawing();
    std::optional<float> aspect;
    // A panel less than a pixel wide or high has no image: a framebuffer of its truncated size
    // would have no pixel either, and be incomplete.
    if (viewportSize.x >= 1.0f && viewportSize.y >= 1.0f) {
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
    const EntityHandle chosen = SceneCameraEntity(scene, sceneState);
    if (IsNull(chosen))
        return editorCamera;
    const TransformComponent& transform = scene.get<TransformComponent>(chosen);
    const CameraComponent& camera = scene.get<CameraComponent>(chosen);
    const float aspect = viewportSize.y > 0.0f ? viewportSize.x / viewportSize.y : 1.0f;
    return {glm::inverse(transform.GetModelMatrix()),
            glm::perspective(glm::radians(camera.fov), aspect, camera.nearPlane, camera.farPlane)};
}

void DrawScenePass(Renderer& renderer, Scene& scene, const EnvironmentSettings& environment, SceneState sceneState,
                   glm::vec2 viewportSize, const CameraMatrices& editorCamera, float dt)
{
    const glm::vec3& sky = environment.skyColor;
    glClearColor(sky.r, sky.g, sky.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const CameraMatrices camera = ChooseSceneCamera(scene, sceneState, viewportSize, editorCamera);
    // Camera values that give an empty view are drawn as they are, but not in silence.
    if (const EntityHandle chosen = SceneCameraEntity(scene, sceneState); !IsNull(chosen))
        TellCameraFaults(renderer.CameraFaults(), scene, chosen);
    const glm::mat4 viewProjection = camera.projection * camera.view;

    renderer.DrawSkysphere(camera.view, camera.projection, environment);
    renderer.UploadFrameUniforms(viewProjection, environment, CollectPointLights(scene));

    const std::string noTexture; // an entity without a material draws untextured
    auto meshes = scene.view<TransformComponent, MeshComponent>();
    if (environment.shadows) {
        renderer.BeginSunShadow(camera, environment);
        meshes.each([&](EntityHandle, TransformComponent& transform, MeshComponent& mesh) {
            renderer.CastSunShadow(transform, mesh, dt);
        });
        renderer.EndSunShadow();
        dt = 0.0f; // the shadow's draws advanced the clocks, and the pass shows the same pose
    }
    meshes.each([&](EntityHandle entity, TransformComponent& transform, MeshComponent& mesh) {
        const MaterialComponent* material = scene.try_get<MaterialComponent>(entity);
        renderer.GatherMeshEntity(transform, mesh, material ? material->texturePath : noTexture, dt);
    });
    renderer.DrawGatheredMeshes();

    if (sceneState == SceneState::Edit)
        EachCameraMarker(scene, [&](EntityHandle, const glm::mat4& transform) {
            renderer.DrawCameraGizmo(viewProjection, transform);
        });

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, kWindowSize.x, kWindowSize.y);
    glClear(GL_COLOR_BUFFER_BIT);
}

} // namespace Lmf
