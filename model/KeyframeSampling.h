#pragma once
// Sampling one animation channel at a tick into a node's local transform.

#include <vector>

#include <assimp/anim.h>
#include <assimp/matrix4x4.h>
#include <glm/glm.hpp>

namespace Lmf {

// A track's key times as the sampler compares them (floats), with each segment's length, read
// once at load rather than converted at every update.
struct KeyTimes {
    std::vector<float> times;
    std::vector<float> spans;  // times[k + 1] - times[k], subtracted in double
    bool ascending = true;     // allows a binary search; otherwise keys are scanned in order
    unsigned int lastSegment = 0; // where the previous search ended: the clock mostly stays there
};

struct ChannelSampler {
    const aiNodeAnim* channel = nullptr; // null: the node is not animated
    KeyTimes positions;
    KeyTimes rotations;
    bool sharedTimes = false; // both tracks have the same key times, so one search serves both
};

ChannelSampler MakeChannelSampler(const aiNodeAnim* channel);

// Translation × rotation at tick t, with unit scale: scaling keys and the node's static scale play
// no part. A track without keys keeps the node's static rotation or position.
glm::mat4 SampleLocalTransform(ChannelSampler& sampler, const aiMatrix4x4& nodeTransform, float t);

} // namespace Lmf
