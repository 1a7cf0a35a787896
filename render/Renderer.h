#pragma once
// Draws mesh entities with the main lit, skinned program, and the sky behind them. Owns the
// model and texture caches: every file is loaded once per path, on the first draw that needs it.

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "model/Model.h"
#include "render/ShaderProgram.h"
#include "render/Texture.h"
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
    ShaderProgram mainProgram = 0;
    ShaderProgram skyProgram = 0;
    std::uint32_t skyVao = 0, skyVbo = 0, skyEbo = 0;
    std::uint32_t skyIndexCount = 0;
    std::uint32_t cameraGizmoVao = 0;
    std::uint32_t cameraGizmoVertexCount = 0;
    std::map<std::string, std::unique_ptr<Model>> models;
    std::map<std::string, std::unique_ptr<Texture>> textures;

    // Needs a current GL context: builds the main program, the sky and the camera gizmo.
    Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Frame-wide values of the main program; only the first four lights are uploaded.
    void UploadFrameUniforms(const glm::mat4& viewProjection, const EnvironmentSettings& environment,
                             std::span<const PointLightData> lights);
    // Draws one entity, loading its model and texture on first use and advancing its animation
    // clock by dt. An empty or "None" texture path draws untextured.
    void DrawMeshEntity(const TransformComponent& transform, MeshComponent& mesh, const std::string& texturePath,
                        float dt);
    // Draws the sky image, if one is set, on the far plane around the camera.
    void DrawSkysphere(const glm::mat4& view, const glm::mat4& projection, const EnvironmentSettings& environment);

    void CreateSkysphere();
    void CreateCameraGizmo();

    // The cached texture of a path, loaded now if this is its first use.
    const Texture& CachedTexture(const std::string& path);
};

} // namespace Lmf
