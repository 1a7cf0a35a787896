/*
 * Samples an animation channel at a time t into a local matrix of translation and rotation,
 * without scale. MakeChannelSampler does once what does not depend on t: it copies key times and
 * spans and prepares each pair of neighbouring rotation keys. SampleLocalTransform then finds the
 * segment around t and blends its two keys. Sampling also updates the segment remembered in the
 * sampler, so two threads must not sample the same one at once.
 */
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
            // The span is subtracted in Assimp's own precision and rounded afterwards, while
            // ascending is judged on the rounded floats because FindSegment searches those.
            out.spans.push_back(static_cast<float>(keys[k + 1].mTime - keys[k].mTime));
            out.ascending = out.ascending && static_cast<float>(keys[k].mTime) <= static_cast<float>(keys[k + 1].mTime);
        }
    }
    return out;
}

// The first segment whose end key lies after t; at or past the last key, segment 0 at its end.
Segment FindSegment(KeyTimes& keys, float t)
{
    // Needs at least two keys. With times 0, 10, 20 and t = 15 the end key is the third, so first
    // is 1 and the factor is (15 - 10) / 10 = 0.5. At t = 25 no end key is found, so segment 0
    // stays and its factor 2.5 is clamped to 1.
    const auto begin = keys.times.begin();
    const auto end = keys.times.end();
    Segment segment;
    // With ascending times segment j is the answer when its end is the first after t, and the
    // clock mostly stays in the previous segment or moves on to the next one.
    const auto isSegment = [&keys, t](unsigned int j) {
        // The size test comes first because lastSegment + 1 may lie past the last segment. Segment
        // 0 has no lower bound, so a t before the first key lands there and its negative factor is
        // clamped to 0.
        return j + 1 < keys.times.size() && (j == 0 || keys.times[j] <= t) && t < keys.times[j + 1];
    };
    if (keys.ascending && isSegment(keys.lastSegment)) {
        segment.first = keys.lastSegment;
    } else if (keys.ascending && isSegment(keys.lastSegment + 1)) {
        segment.first = ++keys.lastSegment;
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

// Assimp's aiQuaternion::Interpolate up to the point where it needs the factor.
RotationSegment MakeRotationSegment(const aiQuaternion& from, const aiQuaternion& to)
{
    RotationSegment segment;
    float cosom = from.x * to.x + from.y * to.y + from.z * to.z + from.w * to.w;
    segment.from = glm::quat(from.w, from.x, from.y, from.z);
    segment.to = glm::quat(to.w, to.x, to.y, to.z);
    // q and -q are the same rotation, so flipping one end when the dot product is negative makes
    // the blend take the shorter arc.
    if (cosom < 0.0f) {
        cosom = -cosom;
        segment.to = -segment.to;
    }
    // Nearly equal keys would divide by a sine close to 0, so they are blended linearly: cosom
    // 0.99995 leaves 0.00005, under the limit. The negated test also sends NaN, and a cosom
    // rounded above 1, this way before acos sees them.
    segment.linear = !((1.0f - cosom) > 0.0001f);
    if (!segment.linear) {
        segment.omega = std::acos(cosom);
        segment.sinOmega = std::sin(segment.omega);
    }
    return segment;
}

// The rest of aiQuaternion::Interpolate, then the normalisation.
glm::quat InterpolateRotation(const RotationSegment& segment, float factor)
{
    float fromWeight = 1.0f - factor;
    float toWeight = factor;
    if (!segment.linear) {
        // For keys with a dot product of 0, omega is a quarter turn, and factor 0.5 gives both
        // weights 0.707.
        fromWeight = std::sin((1.0f - factor) * segment.omega) / segment.sinOmega;
        toWeight = std::sin(factor * segment.omega) / segment.sinOmega;
    }
    const glm::quat q = fromWeight * segment.from + toWeight * segment.to;
    const float length = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    // Also true for a NaN length, so a broken key yields the identity rotation.
    if (!(length > 0.0f))
        return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    return q / length;
}

aiVector3D InterpolatePosition(const std::vector<aiVector3D>& values, const Segment& segment)
{
    const aiVector3D& from = values[segment.first];
    const aiVector3D& to = values[segment.first + 1];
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

ChannelSampler MakeChannelSampler(const aiNodeAnim& channel, const aiMatrix4x4& nodeTransform)
{
    ChannelSampler sampler;
    sampler.animated = true;
    aiVector3D scaling;
    aiQuaternion staticRotation;
    nodeTransform.Decompose(scaling, staticRotation, sampler.heldPosition);
    // The held values come from the node's own matrix and serve a track without keys; a single key
    // replaces them below.
    sampler.heldRotation = glm::quat(staticRotation.w, staticRotation.x, staticRotation.y, staticRotation.z);

    sampler.positions = ReadKeyTimes(channel.mPositionKeys, channel.mNumPositionKeys);
    if (channel.mNumPositionKeys == 1)
        sampler.heldPosition = channel.mPositionKeys[0].mValue;
    if (channel.mNumPositionKeys > 1)
        for (unsigned int k = 0; k < channel.mNumPositionKeys; ++k)
            sampler.positionValues.push_back(channel.mPositionKeys[k].mValue);

    sampler.rotations = ReadKeyTimes(channel.mRotationKeys, channel.mNumRotationKeys);
    const aiQuatKey* rotationKeys = channel.mRotationKeys;
    if (channel.mNumRotationKeys == 1)
        sampler.heldRotation = glm::quat(rotationKeys[0].mValue.w, rotationKeys[0].mValue.x,
                                         rotationKeys[0].mValue.y, rotationKeys[0].mValue.z);
    // n keys give n - 1 segments; writing k + 1 on the left avoids unsigned wrap-around when there
    // are no keys.
    for (unsigned int k = 0; k + 1 < channel.mNumRotationKeys; ++k)
        sampler.rotationSegments.push_back(MakeRotationSegment(rotationKeys[k].mValue, rotationKeys[k + 1].mValue));

    sampler.sharedTimes = SameTimes(channel);
    return sampler;
}

glm::mat4 SampleLocalTransform(ChannelSampler& sampler, float t)
{
    aiVector3D position = sampler.heldPosition;
    Segment positionSegment;
    if (!sampler.positionValues.empty()) {
        positionSegment = FindSegment(sampler.positions, t);
        position = InterpolatePosition(sampler.positionValues, positionSegment);
    }
    glm::quat rotation = sampler.heldRotation;
    if (!sampler.rotationSegments.empty()) {
        // Shared times imply equal key counts, so whenever rotation segments exist here the
        // position track has at least two keys too, and positionSegment was filled above.
        const Segment segment = sampler.sharedTimes ? positionSegment : FindSegment(sampler.rotations, t);
        rotation = InterpolateRotation(sampler.rotationSegments[segment.first], segment.factor);
    }
    // Translation stands on the left, so a point is rotated first and the position itself is not
    // turned.
    return Multiply(glm::translate(glm::mat4(1.0f), glm::vec3(position.x, position.y, position.z)),
                    glm::mat4_cast(rotation));
}

} // namespace Lmf
