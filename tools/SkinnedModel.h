#pragma once
// A rigidly skinned model: one mesh, a joint tree and keyframed joint animations.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "tools/MeshData.h"

namespace Lmf {

struct Joint {
    std::string name;
    int parent = -1;             // index into SkinnedModel::joints, -1 for a top joint
    glm::vec3 translation{0.0f}; // bind pose, relative to the parent (no rotation at rest)
};

enum class TrackKind { Rotation, Translation };

struct JointTrack {
    int joint = 0;
    TrackKind kind = TrackKind::Rotation;
    std::vector<float> times; // seconds, increasing
    // One key per time: a quaternion as (x, y, z, w) for rotations, (x, y, z, unused) for translations.
    std::vector<glm::vec4> values;
};

struct JointAnimation {
    std::string name;
    std::vector<JointTrack> tracks;
};

struct SkinnedModel {
    MeshData mesh; // bind pose, in model space; mesh.joints gives each vertex's one bone
    std::vector<Joint> joints;
    std::vector<JointAnimation> animations;
};

// Bind-pose position of a joint in model space.
glm::vec3 JointModelPosition(const SkinnedModel& model, int joint);

} // namespace Lmf
