/*
 * Draws scene meshes, their sun shadow and the camera gizmo, loading models and textures on first
 * use and caching them by path. UploadFrameUniforms opens a pass and turns shadows off, so
 * EndSunShadow has to come after it to turn them on. Gathered meshes wait in the batches until
 * DrawGatheredMeshes; the shadow cascades use and clear the same batches, so the shadow must be
 * finished before the scene's gathering starts. Casting and drawing both advance an animated
 * entity's clock, so a frame's dt may go to only one of them, with 0 to the other.
 */
#include "render/Renderer.h"

#include <string>

#include <epoxy/gl.h>

#include "render/CameraGizmo.h"
#include "render/MainShader.h"
#include "render/ShaderProgram.h"
#include "render/SunShadow.h"

namespace Lmf {

namespace {

// Whether a draw advances the entity's clock and skins it with the sampled palette.
bool IsAnimated(const Model* model, const MeshComponent& mesh)
{
    // An entity that is not playing is drawn unskinned, in its imported pose, rather than frozen
    // at its clock.
    return model && mesh.playing && !mesh.animationNames.empty();
}

// Samples the entity's pose at its clock into the model's palette; true when it skins the draw.
bool SamplePose(Model* model, MeshComponent& mesh)
{
    if (!IsAnimated(model, mesh))
        return false;
    // The palette belongs to the model, which entities with the same path share, so it must be
    // uploaded before another entity is sampled.
    model->UpdateAnimation(mesh);
    return !model->Palette().empty();
}

// Uploads the placement and pose at the current program's locations and draws the model.
void DrawPosed(const PoseUniforms& at, const Model* model, bool hasAnimation, const glm::mat4& modelMatrix)
{
    if (hasAnimation)
        SetUniform(at.bones, std::span<const glm::mat4>(model->Palette()));
    SetUniform(at.hasAnimation, hasAnimation);
    SetUniform(at.transform, modelMatrix);
    if (model) {
        model->Draw();
        glBindVertexArray(0);
    }
}

} // namespace

Renderer::MainUniforms::MainUniforms(std::uint32_t program)
    : pose(program),
      viewProjection(UniformLocation(program, "u_ViewProjection")),
      color(UniformLocation(program, "u_Color")),
      texture(UniformLocation(program, "u_Texture")),
      hasTexture(UniformLocation(program, "u_HasTexture")),
      shadows(UniformLocation(program, "u_Shadows")),
      shadowMap(UniformLocation(program, "u_ShadowMap")),
      sunDir(UniformLocation(program, "u_SunDir")),
      sunColor(UniformLocation(program, "u_SunColor")),
      ambientStrength(UniformLocation(program, "u_AmbientStrength")),
      pointLightCount(UniformLocation(program, "u_PointLightCount"))
{
    // GL gives locations for single array elements and struct members, not for a whole struct
    // array, so each is asked for by its full name, such as "u_PointLights[2].radius".
    for (int i = 0; i < kSunShadowCascades; ++i) {
        const std::string index = "[" + std::to_string(i) + "]";
        sunViewProjection[i] = UniformLocation(program, ("u_SunViewProjection" + index).c_str());
        shadowTexel[i] = UniformLocation(program, ("u_ShadowTexel" + index).c_str());
    }
    for (int i = 0; i < kMaxPointLights; ++i) {
        const std::string element = "u_PointLights[" + std::to_string(i) + "]";
        pointLights[i] = {UniformLocation(program, (element + ".position").c_str()),
                          UniformLocation(program, (element + ".color").c_str()),
                          UniformLocation(program, (element + ".intensity").c_str()),
                          UniformLocation(program, (element + ".radius").c_str())};
    }
}

Renderer::Renderer()
    : mainProgram(CreateShaderProgram(kMainVertexSource, kMainFragmentSource)), main(mainProgram.Get())
{
    // Uniforms are written to the current program, so it is made current first. The sampler's unit
    // stays with the program and needs setting only once.
    glUseProgram(mainProgram.Get());
    SetUniform(main.shadowMap, kShadowMapUnit);
    CreateSkysphere();
    CreateCameraGizmo();
}

Renderer::~Renderer() = default;

void Renderer::UploadFrameUniforms(const glm::mat4& viewProjection, const EnvironmentSettings& environment,
                                   std::span<const PointLightData> lights)
{
    glUseProgram(mainProgram.Get());
    SetUniform(main.viewProjection, viewProjection);
    SetUniform(main.sunDir, environment.sunDir);
    SetUniform(main.sunColor, environment.sunColor);
    SetUniform(main.ambientStrength, environment.ambientStrength);

    int count = 0;
    for (const PointLightData& light : lights) {
        // Lights past the limit are dropped in the order given, so the caller's order decides
        // which ones shine.
        if (count == kMaxPointLights)
            break;
        const MainUniforms::Light& at = main.pointLights[count];
        SetUniform(at.position, light.position);
        SetUniform(at.color, light.color);
        SetUniform(at.intensity, light.intensity);
        SetUniform(at.radius, light.radius);
        ++count;
    }
    SetUniform(main.pointLightCount, count);
    // Holds until EndSunShadow sets it, so a pass without a shadow never reads maps left from an
    // earlier one.
    SetUniform(main.shadows, false);

    frustum = Frustum(viewProjection);
    boundTexture = nullptr; // the sky and the UI bind theirs between passes
}

const Texture& Renderer::CachedTexture(const std::string& path)
{
    auto& slot = textures[path];
    if (!slot) {
        slot = std::make_unique<Texture>(path); // failed loads stay cached, so they report once
        boundTexture = nullptr;                 // loading bound the new one
    }
    return *slot;
}

const Renderer::CachedModel* Renderer::LoadModel(MeshComponent& mesh)
{
    if (mesh.path.empty())
        return nullptr;
    auto& slot = models[mesh.path];
    if (!slot.model) {
        slot.model = std::make_unique<Model>(mesh.path);
        slot.bounds = BoundingBox(slot.model->Vertices());
    }
    // The names are not saved with the scene, so an entity loaded after its model was cached
    // (a reload, a second entity) gets them here too; a list an entity already has is kept.
    if (mesh.animationNames.empty())
        mesh.animationNames = slot.model->AnimationNames();
    return &slot;
}

void Renderer::UseTexture(const Texture* texture)
{
    // Null leaves the binding and boundTexture as they are, so drawing textured, untextured, then
    // textured with the same image binds it once.
    if (texture) {
        if (texture != boundTexture)
            texture->Bind();
        boundTexture = texture;
    }
    SetUniform(main.hasTexture, texture != nullptr);
    SetUniform(main.texture, 0);
}

void Renderer::DrawEntity(const MeshTarget& target, const TransformComponent& transform, MeshComponent& mesh,
                          const std::string& texturePath, float dt, bool gather)
{
    const CachedModel* cached = LoadModel(mesh);
    Model* model = cached ? cached->model.get() : nullptr;
    // The clock moves before the pose is sampled, so the draw shows this frame's time.
    if (IsAnimated(model, mesh))
        mesh.time += dt * mesh.speed;
    const bool hasAnimation = SamplePose(model, mesh);

    const glm::mat4 modelMatrix = transform.GetModelMatrix();
    // A skinned pose may reach past the imported vertices' box, so only unanimated draws are
    // culled; their vertices are exactly the ones the box was made from.
    if (frustumCulling && model && !hasAnimation && target.view.Excludes(modelMatrix, cached->bounds))
        return;

    // Without shading the texture stays null, which also lets all instances of a model share one
    // batch whatever their images.
    const Texture* texture = target.shaded && IsImagePathSet(texturePath) ? &CachedTexture(texturePath) : nullptr;
    // A skinned entity cannot join a batch: the palette is a uniform, one pose for the whole
    // instanced call.
    if (gather && model && !hasAnimation) {
        batches.Add(*model, texture, modelMatrix, mesh.color);
        return;
    }
    if (target.shaded) {
        glUseProgram(mainProgram.Get()); // a gathering entity needs no program, so only here
        UseTexture(texture);
        SetUniform(main.color, mesh.color);
    }
    DrawPosed(target.pose, model, hasAnimation, modelMatrix);
}

void Renderer::DrawMeshEntity(const TransformComponent& transform, MeshComponent& mesh,
                              const std::string& texturePath, float dt)
{
    DrawEntity({main.pose, frustum, true}, transform, mesh, texturePath, dt, false);
}

void Renderer::GatherMeshEntity(const TransformComponent& transform, MeshComponent& mesh,
                                const std::string& texturePath, float dt)
{
    // With instancing off this draws at once, just as DrawMeshEntity does, and leaves nothing for
    // DrawGatheredMeshes.
    DrawEntity({main.pose, frustum, true}, transform, mesh, texturePath, dt, instancing);
}

void Renderer::DrawBatches(const PoseUniforms& pose, const std::function<void(const Texture*)>& useTexture)
{
    // The pose's program must be current. An earlier skinned draw may have left hasAnimation on,
    // which would bend every instance by its bones.
    SetUniform(pose.instanced, true);
    SetUniform(pose.hasAnimation, false);
    batches.Draw(useTexture);
    // Single draws take their placement from u_Transform, which the vertex stage ignores while
    // this is on.
    SetUniform(pose.instanced, false);
    batches.Clear();
}

void Renderer::DrawGatheredMeshes()
{
    glUseProgram(mainProgram.Get());
    DrawBatches(main.pose, [this](const Texture* texture) { UseTexture(texture); });
}

void Renderer::BeginSunShadow(const CameraMatrices& camera, const EnvironmentSettings& environment)
{
    if (!sunShadow)
        sunShadow = std::make_unique<SunShadowMap>();
    sunCascades = FitSunShadowCascades(camera, environment.sunDir);
    casters.clear();
}

void Renderer::CastSunShadow(const TransformComponent& transform, MeshComponent& mesh, float dt)
{
    // Time advances here, once per caster, because EndSunShadow draws it again for each cascade
    // with a dt of 0. At dt 0.016 and speed 2 the clock gains 0.032, not 0.096 over three
    // cascades.
    if (const CachedModel* cached = LoadModel(mesh); cached && IsAnimated(cached->model.get(), mesh))
        mesh.time += dt * mesh.speed;
    // Only pointers are kept, so the components must not move or be destroyed before EndSunShadow
    // has drawn them.
    casters.push_back({&transform, &mesh});
}

void Renderer::EndSunShadow()
{
    static const std::string noTexture; // the maps hold depth only
    const PoseUniforms& pose = sunShadow->Pose();
    sunShadow->Begin();
    for (int cascade = 0; cascade < kSunShadowCascades; ++cascade) {
        const SunShadowView& view = sunCascades[static_cast<std::size_t>(cascade)];
        sunShadow->BeginCascade(cascade, view);
        // Culling uses the sun's view of this cascade, not the camera's, so a mesh behind the
        // viewer can still cast a shadow into sight.
        const Frustum sees(view.viewProjection);
        for (const Caster& caster : casters)
            DrawEntity({pose, sees, false}, *caster.transform, *caster.mesh, noTexture, 0.0f, instancing);
        // Flushed inside the loop, since the next cascade culls and gathers the casters afresh for
        // its own map.
        DrawBatches(pose, [](const Texture*) {});
    }
    sunShadow->End();

    glUseProgram(mainProgram.Get());
    SetUniform(main.shadows, true);
    for (int cascade = 0; cascade < kSunShadowCascades; ++cascade) {
        const SunShadowView& view = sunCascades[static_cast<std::size_t>(cascade)];
        SetUniform(main.sunViewProjection[cascade], view.viewProjection);
        SetUniform(main.shadowTexel[cascade], view.texelSize);
    }
}

void Renderer::DrawMeshShape(const PoseUniforms& at, const TransformComponent& transform, MeshComponent& mesh)
{
    const CachedModel* cached = LoadModel(mesh);
    Model* model = cached ? cached->model.get() : nullptr;
    // Samples at the clock as it stands, without advancing it, so the shape matches the entity's
    // last drawn pose. It neither culls nor selects a program: the one `at` came from must be
    // current.
    DrawPosed(at, model, SamplePose(model, mesh), transform.GetModelMatrix());
}

std::optional<Box> Renderer::ModelBounds(const std::string& path) const
{
    // Looks without loading, so a model not yet drawn has no bounds, and neither has one without
    // vertices.
    const auto found = models.find(path);
    if (found == models.end() || found->second.model->Vertices().empty())
        return std::nullopt;
    return found->second.bounds;
}

void Renderer::DrawCameraGizmo(const glm::mat4& viewProjection, const glm::mat4& transform)
{
    glUseProgram(mainProgram.Get());
    // Replaces the pass's matrix in the main program, so later mesh draws use this one until the
    // next upload.
    SetUniform(main.viewProjection, viewProjection);
    SetUniform(main.color, glm::vec3(0.0f, 1.0f, 1.0f));
    SetUniform(main.hasTexture, false);
    DrawCameraGizmoShape(main.pose, transform);
}

void Renderer::DrawCameraGizmoShape(const PoseUniforms& at, const glm::mat4& transform)
{
    // u_Instanced is not set here; the draw relies on DrawBatches having switched it back off.
    SetUniform(at.transform, transform);
    SetUniform(at.hasAnimation, false);
    glBindVertexArray(cameraGizmoVao.Get());
    glDrawArrays(GL_LINES, 0, kCameraGizmoVertexCount);
    glBindVertexArray(0);
}

} // namespace Lmf
