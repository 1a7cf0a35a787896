#include "model/KeyframeSampling.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Lmf {

namespace {

struct Segment {
    unsigned int first = 0; // the segment runs from this key to the next
    float factor = 0.0f;
};

// The first segment whose end key lies after t; at or past the last key, segment 0 at its end.
template <typename Key>
Segment FindSegment(const Key* keys, unsigned int count, float t)
{
    Segment segment;
    for (unsigned int k = 0; k + 1 < count; ++k) {
        if (t < static_cast<float>(keys[k + 1].mTime)) {
            segment.first = k;
            break;
        }
    }
    const Key& from = keys[segment.first];
    const Key& to = keys[segment.first + 1];
    const float factor = (t - static_cast<float>(from.mTime)) / static_cast<float>(to.mTime - from.mTime);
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

aiQuaternion SampleRotation(const aiNodeAnim& channel, float t)
{
    if (channel.mNumRotationKeys == 1)
        return channel.mRotationKeys[0].mValue;
    const Segment segment = FindSegment(channel.mRotationKeys, channel.mNumRotationKeys, t);
    aiQuaternion rotation;
    aiQuaternion::Interpolate(rotation, channel.mRotationKeys[segment.first].mValue,
                              channel.mRotationKeys[segment.first + 1].mValue, segment.factor);
    return Normalised(rotation);
}

aiVector3D SamplePosition(const aiNodeAnim& channel, float t)
{
    if (channel.mNumPositionKeys == 1)
        return channel.mPositionKeys[0].mValue;
    const Segment segment = FindSegment(channel.mPositionKeys, channel.mNumPositionKeys, t);
    const aiVector3D& from = channel.mPositionKeys[segment.first].mValue;
    const aiVector3D& to = channel.mPositionKeys[segment.first + 1].mValue;
    return from + (to - from) * segment.factor;
}

} // namespace

glm::mat4 SampleLocalTransform(const aiNodeAnim& channel, const aiMatrix4x4& nodeTransform, float t)
{
    aiVector3D scaling;
    aiQuaternion rotation;
    aiVector3D position;
    // The static pose only matters for a track without keys.
    if (channel.mNumRotationKeys == 0 || channel.mNumPositionKeys == 0)
        nodeTransform.Decompose(scaling, rotation, position);
    if (channel.mNumRotationKeys > 0)
        rotation = SampleRotation(channel, t);
    if (channel.mNumPositionKeys > 0)
        position = SamplePosition(channel, t);
    return glm::translate(glm::mat4(1.0f), glm::vec3(position.x, position.y, position.z)) *
           glm::mat4_cast(glm::quat(rotation.w, rotation.x, rotation.y, rotation.z));
}

} // namespace Lmf
