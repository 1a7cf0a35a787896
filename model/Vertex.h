#pragma once
// The GPU vertex format and the bone record shared by the model loader, the animation sampler and
// the main vertex shader.

#include <cstddef>
#include <cstdint>

#include <glm/glm.hpp>

namespace Lmf {

// Size of the skinning palette; bone ids at or above it are never written into it.
inline constexpr int MAX_BONES = 100;
// Bone slots per vertex.
inline constexpr int MAX_BONE_INFLUENCE = 4;

struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 texCoords;
    std::int32_t boneIds[MAX_BONE_INFLUENCE]; // -1 marks an empty slot
    float weights[MAX_BONE_INFLUENCE];        // 0 in empty slots
};

// The shader reads this layout byte for byte.
static_assert(sizeof(Vertex) == 64);
static_assert(offsetof(Vertex, position) == 0);
static_assert(offsetof(Vertex, normal) == 12);
static_assert(offsetof(Vertex, texCoords) == 24);
static_assert(offsetof(Vertex, boneIds) == 32);
static_assert(offsetof(Vertex, weights) == 48);

struct BoneInfo {
    std::int32_t id = 0;        // index into the skinning palette
    glm::mat4 offset{1.0f};     // mesh space to bone space
};

} // namespace Lmf
