#pragma once
// Draws mesh entities with the main lit, skinned program, the sky behind them and the camera
// gizmos. Owns the model and texture caches: every file is loaded once per path, on the first
// draw that needs it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "model/GlHandle.h"
#include "model/Model.h"
#include "render/CameraMatrices.h"
#include "render/Frustum.h"
#include "render/InstanceBatches.h"
#include "render/PoseUniforms.h"
#include "render/SunShadow.h"
#include "render/Texture.h"
#include "scene/CameraFaults.h"
#include "scene/Components.h"

namespace Lmf {

// One point light of the frame, in world space.
struct PointLightData {
    glm::vec3 position{0.0f};
    glm::vec3 color{1.0f};
    float intensity = 1.0f;
    float radius = 10.0f;
};

inline constexpr int kMaxPointLights = 4;


class Renderer {
public:
    // Needs a current GL context: builds the main program, the sky and the camera gizmo.
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Frame-wide values of the main program, which it leaves in use; only the first four lights
    // are uploaded. The sun casts no shadow until EndSunShadow says otherwise.
    void UploadFrameUniforms(const glm::mat4& viewProjection, const EnvironmentSettings& environment,
                             std::span<const PointLightData> lights);
    // Draws one entity, loading its model and texture on first use and advancing its animation
    // clock by dt. An empty or "None" texture path draws untextured. An unanimated model whose
    // box lies outside the pass's view issues no GL call at all (see SetFrustumCulling).
    void DrawMeshEntity(const TransformComponent& transform, MeshComponent& mesh, const std::string& texturePath,
                        float dt);
    // The same, except that an unanimated model is only gathered, with the others of its model
    // and texture, to be drawn by DrawGatheredMeshes in one instanced call per model and texture.
    // The image is the same wherever the order of draws does not matter (opaque, depth-tested).
    void GatherMeshEntity(const TransformComponent& transform, MeshComponent& mesh, const std::string& texturePath,
                          float dt);
    void DrawGatheredMeshes();

    // The sun's shadow for the rest of the pass, between UploadFrameUniforms and the mesh draws:
    // BeginSunShadow fits the maps to the camera's view, then every mesh entity is given to
    // CastSunShadow, which advances an animated one's clock by dt (so the pass's own draw of it
    // is then given 0), and EndSunShadow draws every caster into each map in that pose, returns
    // to the framebuffer and viewport it found and makes the main program read the maps. The
    // entities' components must stay where they are until then (nothing added or removed).
    void BeginSunShadow(const CameraMatrices& camera, const EnvironmentSettings& environment);
    void CastSunShadow(const TransformComponent& transform, MeshComponent& mesh, float dt);
    void EndSunShadow();
    // Draws the same triangles in the same pose as the last DrawMeshEntity of this entity, its
    // clock left alone and nothing culled, with the current program, another one built on the
    // main vertex stage: a pass that must cover exactly the pixels the scene pass covered.
    void DrawMeshShape(const PoseUniforms& at, const TransformComponent& transform, MeshComponent& mesh);
    // Draws the sky image, if one is set, on the far plane around the camera.
    void DrawSkysphere(const glm::mat4& view, const glm::mat4& projection, const EnvironmentSettings& environment);
    // Draws the cyan wire-frame camera at a camera entity's transform.
    void DrawCameraGizmo(const glm::mat4& viewProjection, const glm::mat4& transform);
    // The same lines with the current program, another one built on the main vertex stage.
    void DrawCameraGizmoShape(const PoseUniforms& at, const glm::mat4& transform);

    // On by default. Off, every entity is drawn, which shows that culling changes no pixel.
    void SetFrustumCulling(bool enabled) { frustumCulling = enabled; }
    // On by default. Off, GatherMeshEntity draws each entity at once as DrawMeshEntity does,
    // which shows that gathering changes no pixel.
    void SetInstancing(bool enabled) { instancing = enabled; }

    // What the caches hold: each path is loaded once, a failed load included.
    std::size_t LoadedModelCount() const { return models.size(); }
    std::size_t LoadedTextureCount() const { return textures.size(); }
    bool HasLoadedTexture(const std::string& path) const { return textures.contains(path); }
    // The box around a drawn model's vertices as imported; none for a path not drawn yet or a
    // model without vertices.
    std::optional<Box> ModelBounds(const std::string& path) const;

    // The camera faults told so far: like a failed load, each is told once per run.
    CameraFaultLog& CameraFaults() { return cameraFaults; }

private:
    // The main program's uniform locations, looked up once: a lookup by name costs more than
    // the set itself, and a frame sets a handful per entity.
    struct MainUniforms {
        explicit MainUniforms(std::uint32_t program);
        PoseUniforms pose;
        std::int32_t viewProjection, color, texture, hasTexture;
        std::int32_t shadows, shadowMap;
        std::int32_t sunViewProjection[kSunShadowCascades], shadowTexel[kSunShadowCascades];
        std::int32_t sunDir, sunColor, ambientStrength, pointLightCount;
        struct Light {
            std::int32_t position, color, intensity, radius;
        };
        Light pointLights[kMaxPointLights];
    };
    struct CachedModel {
        std::unique_ptr<Model> model;
        Box bounds; // of the imported vertices, for culling
    };

    // What one pass draws meshes with: the main program shades them, the shadow map's only
    // places them; each culls against its own view.
    struct MeshTarget {
        const PoseUniforms& pose;
        const Frustum& view;
        bool shaded;
    };
    void DrawEntity(const MeshTarget& target, const TransformComponent& transform, MeshComponent& mesh,
                    const std::string& texturePath, float dt, bool gather);
    // Draws and forgets what was gathered, with the current program, another one built on the
    // main vertex stage.
    void DrawBatches(const PoseUniforms& pose, const std::function<void(const Texture*)>& useTexture);
    // Binds the texture for the next shaded draw, or none (null) for an untextured one.
    void UseTexture(const Texture* texture);

    void CreateSkysphere();
    void CreateCameraGizmo();
    // The cached texture of a path, loaded now if this is its first use.
    const Texture& CachedTexture(const std::string& path);
    // The cache entry of the mesh's path, loaded now if this is its first use; null for no path.
    const CachedModel* LoadModel(MeshComponent& mesh);

    GlProgram mainProgram;
    MainUniforms main;
    GlProgram skyProgram;
    GlVertexArray skyVao;
    GlBuffer skyVbo, skyEbo;
    std::uint32_t skyIndexCount = 0;
    GlVertexArray cameraGizmoVao;
    GlBuffer cameraGizmoVbo;
    std::map<std::string, CachedModel> models;
    std::map<std::string, std::unique_ptr<Texture>> textures;
    CameraFaultLog cameraFaults;

    // Per pass, from UploadFrameUniforms: what the camera sees, and the texture the last draw
    // bound, so consecutive draws of one texture bind it once.
    bool frustumCulling = true;
    bool instancing = true;
    Frustum frustum{glm::mat4(1.0f)};
    const Texture* boundTexture = nullptr;
    InstanceBatches batches;

    std::unique_ptr<SunShadowMap> sunShadow; // made the first time a scene asks for shadows
    struct Caster {
        const TransformComponent* transform;
        MeshComponent* mesh;
    };
    std::vector<Caster> casters;
    SunShadowCascades sunCascades;
};

} // namespace Lmf
