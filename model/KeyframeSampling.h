#pragma once
// Sampling one animation channel at a tick into a node's local transform; private to model/.

#include <vector>

#include <assimp/anim.h>
#include <assimp/matrix4x4.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Lmf {

// A track's key times as the sampler compares them (floats), with each segment's length, read
// once at load rather than converted at every update.
struct KeyTimes {
    std::vector<float> times;
    std::vector<float> spans;  // times[k + 1] - times[k], subtracted in double
    bool ascending = true;     // allows a binary search; otherwise keys are scanned in order
    unsigned int lastSegment = 0; // where the previous search ended: the clock mostly stays there
};

// One rotation segment with the part of Assimp's slerp that does not depend on the factor, worked
// out once at load: only the two sines of the factor remain for an update.
struct RotationSegment {
    glm::quat from{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat to{1.0f, 0.0f, 0.0f, 0.0f}; // negated when that takes the shorter arc
    float omega = 0.0f;
    float sinOmega = 0.0f;
    bool linear = false;  // keys this close are blended with weights 1 - f and f
};

// A channel's tracks copied into flat arrays. A track with fewer than two keys holds one value:
// its key, or for no key the node's static rotation or position.
struct ChannelSampler {
    bool animated = false; // false: the node keeps its static transformation
    KeyTimes positions;
    std::vector<aiVector3D> positionValues;
    aiVector3D heldPosition;
    KeyTimes rotations;
    std::vector<RotationSegment> rotationSegments;
    glm::quat heldRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool sharedTimes = false; // both tracks have the same key times, so one search serves both
};

ChannelSampler MakeChannelSampler(const aiNodeAnim& channel, const aiMatrix4x4& nodeTransform);

// Translation × rotation at tick t, with unit scale: scaling keys and the node's static scale play
// no part.
glm::mat4 SampleLocalTransform(ChannelSampler& sampler, float t);

} // namespace Lmf
