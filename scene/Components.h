#pragma once
// The component records attached to entities, and the scene-wide environment settings.

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include <glm/glm.hpp>

namespace Lmf {

struct TagComponent {
    std::string tag;
};

struct TransformComponent {
    glm::vec3 position{0.0f, 0.0f, 0.0f};
    glm::vec3 rotation{0.0f, 0.0f, 0.0f}; // degrees about X, Y, Z
    glm::vec3 scale{1.0f, 1.0f, 1.0f};

    // T * Rx * Ry * Rz * S: a vertex is scaled, turned about Z, then Y, then X, then moved.
    glm::mat4 GetModelMatrix() const;
};

// Degrees to radians, as every matrix built from component angles uses it.
inline constexpr float kDegreesToRadians = 0.017453292f;

struct AnimationClip {
    std::string name;
    std::int32_t sourceIdx = 0;
    float start = 0.0f;
    float end = 0.0f;
    bool loop = true;
    float speed = 1.0f;
};

struct MeshComponent {
    std::string path;
    glm::vec3 color{1.0f, 1.0f, 1.0f};
    std::vector<std::string> animationNames; // filled by the renderer when it loads the model
    std::int32_t animationIndex = 0;
    bool playing = false;
    float time = 0.0f; // seconds
    float speed = 1.0f;
    bool loop = true;
    float startFrame = 0.0f; // ticks
    float endFrame = 0.0f;   // ticks; not above 0 or past the duration means the duration
    float currentFrame = 0.0f;
    float durationFrames = 0.0f;
    std::vector<AnimationClip> clips;
};

struct MaterialComponent {
    std::string texturePath = "None";
};

// Collision layers: a collider is on one of kLayerCount layers, numbered from 1, and meets the
// layers of its mask, where bit n - 1 stands for layer n.
inline constexpr std::int32_t kLayerCount = 16;
inline constexpr std::int32_t kEveryLayer = (1 << kLayerCount) - 1;

struct BoxColliderComponent {
    glm::vec3 size{1.0f, 1.0f, 1.0f};
    glm::vec3 offset{0.0f, 0.0f, 0.0f};
    bool isTrigger = false;
    std::int32_t layer = 1;
    std::int32_t mask = kEveryLayer;
};

struct RigidBodyComponent {
    bool useGravity = true;
    bool isStatic = false;
    glm::vec3 velocity{0.0f, 0.0f, 0.0f};
    float bounce = 0.0f; // a held-back axis's velocity becomes -bounce times what it was
};

struct CameraComponent {
    bool primary = true;
    float fov = 45.0f; // degrees
    float nearPlane = 0.1f;
    float farPlane = 1000.0f;
    bool showDebug = true;
};

struct PointLightComponent {
    glm::vec3 color{1.0f, 1.0f, 1.0f};
    float intensity = 1.0f;
    float radius = 10.0f;
};

// A value the inspector gives one entity's script: a number, a text or true/false.
using ScriptParamValue = std::variant<float, std::string, bool>;
// By name; each name is a Lua identifier (IsScriptParamName).
using ScriptParams = std::map<std::string, ScriptParamValue, std::less<>>;

struct ScriptComponent {
    std::string path;
    bool active = false;
    ScriptParams params; // seen by the script as self.params
};

struct EnvironmentSettings {
    glm::vec3 skyColor{0.1f, 0.1f, 0.15f};
    glm::vec3 sunDir{0.5f, 1.0f, 0.3f}; // direction the sunlight travels, not normalised
    glm::vec3 sunColor{1.0f, 1.0f, 1.0f};
    float ambientStrength = 0.3f;
    std::string skyTexture = "None";
    bool shadows = false; // the sun casts shadows
};

// "None" or an empty path means "no image".
inline bool IsImagePathSet(const std::string& path) { return !path.empty() && path != "None"; }

} // namespace Lmf
