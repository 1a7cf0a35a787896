/*
 * Builds a box figure with seven bones and three animations. MakeHumanoid fills in the skeleton,
 * then AddBody appends boxes that are each tied to one bone, and the Make functions for the
 * animations produce keyframe tracks. Bone values serve as joint indices throughout, in the
 * skeleton's parents, the vertex joints and the tracks. Boxes are placed in model space while
 * joints are relative to their parents, so moving a joint does not move its boxes along.
 */
#include "tools/Humanoid.h"

#include <glm/gtc/quaternion.hpp>

namespace Lmf {

namespace {

// The order must match the list in MakeSkeleton, because these values index model.joints.
enum Bone : int { Hips, Spine, Head, LeftArm, RightArm, LeftLeg, RightLeg };

constexpr glm::vec3 kXAxis{1, 0, 0};
constexpr glm::vec3 kYAxis{0, 1, 0};
constexpr glm::vec3 kZAxis{0, 0, 1};

// Offsets add up along the parents: the head's pivot lies at 1.0 + 0.1 + 0.56 = 1.66, just above
// the bottom of the neck box. Arm and leg pivots lie at or near the top of their boxes, so the
// limbs swing from shoulder and hip.
std::vector<Joint> MakeSkeleton()
{
    // The character's left is +X because it faces +Z.
    return {
        {"Hips", -1, {0.0f, 1.0f, 0.0f}},
        {"Spine", Hips, {0.0f, 0.1f, 0.0f}},
        {"Head", Spine, {0.0f, 0.56f, 0.0f}},
        {"LeftArm", Spine, {0.31f, 0.5f, 0.0f}},
        {"RightArm", Spine, {-0.31f, 0.5f, 0.0f}},
        {"LeftLeg", Hips, {0.12f, -0.05f, 0.0f}},
        {"RightLeg", Hips, {-0.12f, -0.05f, 0.0f}},
    };
}

// Each box moves rigidly with one bone.
void AddPart(SkinnedModel& model, Bone bone, glm::vec3 center, glm::vec3 size, CharacterPart part,
             CharacterPart front)
{
    AppendBox(model.mesh, center, size, CharacterAtlasCell(part), CharacterAtlasCell(front));
    // resize fills only the entries it adds, so earlier boxes keep their bone. With 24 vertices a
    // box, the first call sets entries 0 to 23 and the second 24 to 47.
    model.mesh.joints.resize(model.mesh.positions.size(), static_cast<std::uint8_t>(bone));
}

void AddPart(SkinnedModel& model, Bone bone, glm::vec3 center, glm::vec3 size, CharacterPart part)
{
    AddPart(model, bone, center, size, part, part);
}

void AddBody(SkinnedModel& model)
{
    AddPart(model, Hips, {0.0f, 1.0f, 0.0f}, {0.44f, 0.2f, 0.26f}, CharacterPart::Trousers);
    AddPart(model, Spine, {0.0f, 1.38f, 0.0f}, {0.5f, 0.56f, 0.28f}, CharacterPart::Shirt);
    AddPart(model, Head, {0.0f, 1.7f, 0.0f}, {0.12f, 0.1f, 0.12f}, CharacterPart::Skin);
    AddPart(model, Head, {0.0f, 1.88f, 0.0f}, {0.3f, 0.28f, 0.28f}, CharacterPart::Skin, CharacterPart::Face);
    // Mirrors the limbs in x: side 1 builds the left ones at +X, side -1 the right ones.
    for (const float side : {1.0f, -1.0f}) {
        const Bone arm = side > 0.0f ? LeftArm : RightArm;
        const Bone leg = side > 0.0f ? LeftLeg : RightLeg;
        AddPart(model, arm, {0.33f * side, 1.4f, 0.0f}, {0.13f, 0.42f, 0.14f}, CharacterPart::Shirt);
        AddPart(model, arm, {0.33f * side, 1.09f, 0.0f}, {0.11f, 0.2f, 0.12f}, CharacterPart::Skin);
        AddPart(model, leg, {0.12f * side, 0.5f, 0.0f}, {0.17f, 0.9f, 0.18f}, CharacterPart::Trousers);
        AddPart(model, leg, {0.12f * side, 0.04f, 0.04f}, {0.18f, 0.08f, 0.28f}, CharacterPart::Trousers);
    }
}

JointTrack RotationTrack(Bone bone, glm::vec3 axis, const std::vector<float>& times, const std::vector<float>& degrees)
{
    JointTrack track{bone, TrackKind::Rotation, times, {}};
    for (const float angle : degrees) {
        // The axis must have unit length. Components are stored with w last, as glTF expects: 30
        // degrees about X gives about (0.259, 0, 0, 0.966).
        const glm::quat q = glm::angleAxis(glm::radians(angle), axis);
        track.values.emplace_back(q.x, q.y, q.z, q.w);
    }
    return track;
}

// Heights are added to the bone's rest position.
JointTrack RiseTrack(const SkinnedModel& model, Bone bone, const std::vector<float>& times,
                     const std::vector<float>& heights)
{
    JointTrack track{bone, TrackKind::Translation, times, {}};
    // An animated translation replaces the node's own, so the rest offset has to be included: a
    // height of -0.05 on the hips gives y = 0.95.
    const glm::vec3 rest = model.joints[bone].translation;
    for (const float height : heights)
        track.values.emplace_back(rest + glm::vec3{0.0f, height, 0.0f}, 0.0f);
    return track;
}

// A slow breath: the chest rises and sways, the arms drift out a little. It starts and ends in
// the rest pose, so switching it on shows no jump.
JointAnimation MakeIdle(const SkinnedModel& model)
{
    // The head inherits the spine's tilt about the same axis, so at one second it leans 4 - 3 = 1
    // degree forward. The arm angles have opposite signs because outward is +X on the left and -X
    // on the right.
    const std::vector<float> times{0.0f, 1.0f, 2.0f};
    return {"Idle",
            {RiseTrack(model, Hips, times, {0.0f, -0.02f, 0.0f}),
             RotationTrack(Spine, kXAxis, times, {0.0f, -3.0f, 0.0f}),
             RotationTrack(Head, kXAxis, times, {0.0f, 4.0f, 0.0f}),
             RotationTrack(LeftArm, kZAxis, times, {0.0f, 5.0f, 0.0f}),
             RotationTrack(RightArm, kZAxis, times, {0.0f, -5.0f, 0.0f})}};
}

// One stride per second: legs and arms swing in opposition, the hips dip at each footfall.
JointAnimation MakeWalk(const SkinnedModel& model)
{
    // The first and last keys are equal, so the clip loops without a jump. A negative angle about
    // X swings a hanging limb forward: at time 0 the left leg and right arm are in front, and at
    // 0.5 the sides have swapped.
    const std::vector<float> times{0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    return {"Walk",
            {RiseTrack(model, Hips, times, {0.0f, -0.05f, 0.0f, -0.05f, 0.0f}),
             RotationTrack(Spine, kYAxis, times, {5.0f, 0.0f, -5.0f, 0.0f, 5.0f}),
             RotationTrack(LeftLeg, kXAxis, times, {-30.0f, 0.0f, 30.0f, 0.0f, -30.0f}),
             RotationTrack(RightLeg, kXAxis, times, {30.0f, 0.0f, -30.0f, 0.0f, 30.0f}),
             RotationTrack(LeftArm, kXAxis, times, {25.0f, 0.0f, -25.0f, 0.0f, 25.0f}),
             RotationTrack(RightArm, kXAxis, times, {-25.0f, 0.0f, 25.0f, 0.0f, -25.0f})}};
}

// The right arm goes up, waves twice and comes back down.
JointAnimation MakeWave()
{
    // At -150 degrees the hanging right arm points up and outward. Each step between keys stays
    // below 180 degrees, so interpolation along the shorter arc turns the arm the intended way.
    const std::vector<float> times{0.0f, 0.3f, 0.55f, 0.8f, 1.05f, 1.3f, 1.6f};
    return {"Wave",
            {RotationTrack(RightArm, kZAxis, times, {0.0f, -150.0f, -120.0f, -160.0f, -120.0f, -150.0f, 0.0f}),
             RotationTrack(Head, kZAxis, times, {0.0f, -6.0f, -6.0f, -6.0f, -6.0f, -6.0f, 0.0f})}};
}

} // namespace

UvRect CharacterAtlasCell(CharacterPart part)
{
    // Inset by a little so filtering never picks up the neighbouring cell.
    const float width = 1.0f / kCharacterPartCount;
    // Shirt has value 2, so its cell starts at u = 0.5 and the inset rectangle runs from 0.5075 to
    // 0.7425.
    const float left = static_cast<float>(part) * width;
    constexpr float inset = 0.03f;
    return {{left + width * inset, inset}, {left + width * (1.0f - inset), 1.0f - inset}};
}

SkinnedModel MakeHumanoid()
{
    SkinnedModel model;
    model.joints = MakeSkeleton();
    AddBody(model);
    // Needs the skeleton in place, since RiseTrack reads the joints' rest positions.
    model.animations = {MakeIdle(model), MakeWalk(model), MakeWave()};
    return model;
}

} // namespace Lmf
