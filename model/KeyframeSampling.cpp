#include "model/KeyframeSampling.h"

#include "model/MatrixProduct.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Lmf {

namespace {

struct Segment {
    unsigned int first = 0; // the segment runs from this key to the next
    float factor = 0.0f;
};

template <typename Key>
KeyTimes ReadKeyTimes(const Key* keys, unsigned int count)
{
    KeyTimes out;
    for (unsigned int k = 0; k < count; ++k) {
        out.times.push_back(static_cast<float>(keys[k].mTime));
        if (k + 1 < count) {
            out.spans.push_back(static_cast<float>(keys[k + 1].mTime - keys[k].mTime));
            out.ascending = out.ascending && static_cast<float>(keys[k].mTime) <= static_cast<float>(keys[k + 1].mTime);
        }
    }
    return out;
}

// The first segment whose end key lies after t; at or past the last key, segment 0 at its end.
Segment FindSegment(KeyTimes& keys, float t)
{
    const auto begin = keys.times.begin();
    const auto end = keys.times.end();
    Segment segment;
    const unsigned int last = keys.lastSegment;
    if (keys.ascending && (last == 0 || keys.times[last] <= t) && t < keys.times[last + 1]) {
        segment.first = last; // with ascending times no earlier segment can end after t
    } else {
        const auto after = keys.ascending ? std::upper_bound(begin + 1, end, t)
                                          : std::find_if(begin + 1, end, [t](float time) { return t < time; });
        if (after != end)
            segment.first = static_cast<unsigned int>(after - begin - 1);
        keys.lastSegment = segment.first;
    }
    const float factor = (t - keys.times[segment.first]) / keys.spans[segment.first];
    // Written so that two keys at one time (0 / 0) hold the first key rather than a NaN pose.
    segment.factor = factor > 0.0f ? (factor < 1.0f ? factor : 1.0f) : 0.0f;
    return segment;
}

aiQuaternion Normalised(const aiQuaternion& q)
{
    const float length = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    if (!(length > 0.0f))
        return aiQuaternion(1.0f, 0.0f, 0.0f, 0.0f);
    return aiQuaternion(q.w / length, q.x / length, q.y / length, q.z / length);
}

aiQuaternion InterpolateRotation(const aiQuatKey* keys, const Segment& segment)
{
    aiQuaternion rotation;
    aiQuaternion::Interpolate(rotation, keys[segment.first].mValue, keys[segment.first + 1].mValue, segment.factor);
    return Normalised(rotation);
}

aiVector3D InterpolatePosition(const aiVectorKey* keys, const Segment& segment)
{
    const aiVector3D& from = keys[segment.first].mValue;
    const aiVector3D& to = keys[segment.first + 1].mValue;
    return from + (to - from) * segment.factor;
}

bool SameTimes(const aiNodeAnim& channel)
{
    if (channel.mNumPositionKeys != channel.mNumRotationKeys)
        return false;
    for (unsigned int k = 0; k < channel.mNumPositionKeys; ++k)
        if (channel.mPositionKeys[k].mTime != channel.mRotationKeys[k].mTime)
            return false;
    return true;
}

} // namespace

ChannelSampler MakeChannelSampler(const aiNodeAnim* channel)
{
    ChannelSampler sampler;
    sampler.channel = channel;
    sampler.positions = ReadKeyTimes(channel->mPositionKeys, channel->mNumPositionKeys);
    sampler.rotations = ReadKeyTimes(channel->mRotationKeys, channel->mNumRotationKeys);
    sampler.sharedTimes = SameTimes(*channel);
    return sampler;
}

glm::mat4 SampleLocalTransform(ChannelSampler& sampler, const aiMatrix4x4& nodeTransform, float t)
{
    const aiNodeAnim& channel = *sampler.channel;
    aiVector3D scaling;
    aiQuaternion rotation;
    aiVector3D position;
    // The static pose only matters for a track without keys.
    if (channel.mNumRotationKeys == 0 || channel.mNumPositionKeys == 0)
        nodeTransform.Decompose(scaling, rotation, position);

    Segment positionSegment;
    if (channel.mNumPositionKeys == 1) {
        position = channel.mPositionKeys[0].mValue;
    } else if (channel.mNumPositionKeys > 1) {
        positionSegment = FindSegment(sampler.positions, t);
        position = InterpolatePosition(channel.mPositionKeys, positionSegment);
    }
    if (channel.mNumRotationKeys == 1) {
        rotation = channel.mRotationKeys[0].mValue;
    } else if (channel.mNumRotationKeys > 1) {
        const Segment segment = sampler.sharedTimes ? positionSegment : FindSegment(sampler.rotations, t);
        rotation = InterpolateRotation(channel.mRotationKeys, segment);
    }
    return Multiply(glm::translate(glm::mat4(1.0f), glm::vec3(position.x, position.y, position.z)),
                    glm::mat4_cast(glm::quat(rotation.w, rotation.x, rotation.y, rotation.z)));
}

} // namespace Lmf
