#include "sim/Contacts.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "sim/PhysicsRules.h"
#include "sim/ScriptedEntity.h"

namespace Lmf {

namespace {

// A resting body is left less than one frame's fall, g * dt^2, above what it rests on; twice
// that also covers a frame somewhat longer than the one that left it there. A stall of the
// program (a long frame) does not make bodies far apart touch: a body at rest is held there by
// the refused moves anyway.
float RestingGap(float frameTime)
{
    const float gap = 2.0f * PhysicsSystem::kGravity * frameTime * frameTime;
    return gap >= 0.0f ? gap : 0.0f;
}

// A body that gravity pulls, which can be left hovering above what it rests on.
bool Pulled(const Scene& scene, EntityHandle e)
{
    const auto* body = scene.try_get<RigidBodyComponent>(e);
    return body && body->useGravity && !body->isStatic;
}

// Whether two boxes share a point: faces, edges and corners count; any NaN means no. Cheaper than
// Touching and true wherever Touching is with a gap of zero.
bool Meet(const Box& a, const Box& b)
{
    for (int axis = 0; axis < 3; ++axis)
        if (!(a.min[axis] <= b.max[axis] && b.min[axis] <= a.max[axis]))
            return false;
    return true;
}

// Negated without turning zeros into -0.
glm::vec3 Opposite(const glm::vec3& normal) { return glm::vec3(0.0f) - normal; }

// How far apart two boxes lie along `axis` (negative when they overlap on it), or infinity when
// they do not overlap on the other two axes.
float SeparationAlong(const Box& a, const Box& b, int axis)
{
    for (int other = 0; other < 3; ++other)
        if (other != axis && !(b.max[other] > a.min[other] && a.max[other] > b.min[other]))
            return std::numeric_limits<float>::infinity();
    return std::max(a.min[axis] - b.max[axis], b.min[axis] - a.max[axis]);
}

// The normal towards `a` when the boxes touch: they overlap (along the axis of least
// penetration), or overlap on two axes while along the third their faces lie within the
// tolerance of each other, or `a` lies above `b` by up to `gapBelowA` (`b` above `a` by up to
// `gapBelowB`). A trigger touches only what it overlaps.
std::optional<glm::vec3> Touching(const Box& a, const Box& b, float gapBelowA, float gapBelowB, bool trigger)
{
    if (HasNaN(a) || HasNaN(b))
        return std::nullopt;
    int separatedAxis = -1;
    int deepest = 0;
    float deepestSeparation = 0.0f;
    glm::vec3 side(0.0f); // +1 where `a` lies on the positive side of `b`
    for (int axis = 0; axis < 3; ++axis) {
        const float above = a.min[axis] - b.max[axis];
        const float below = b.min[axis] - a.max[axis];
        const float separation = std::max(above, below);
        side[axis] = above >= below ? 1.0f : -1.0f;
        if (separation < 0.0f) {
            if (axis == 0 || separation > deepestSeparation) {
                deepest = axis;
                deepestSeparation = separation;
            }
        } else if (separatedAxis < 0 && !trigger &&
                   (WithinTolerance(a, b, axis) ||
                    (axis == 1 && separation <= (above >= below ? gapBelowA : gapBelowB)))) {
            separatedAxis = axis;
        } else {
            return std::nullopt;
        }
    }
    const int axis = separatedAxis >= 0 ? separatedAxis : deepest;
    glm::vec3 normal(0.0f);
    normal[axis] = side[axis];
    return normal;
}

// Whether two filed colliders touch by their places alone; the gap holds only below a body that
// gravity pulls.
std::optional<glm::vec3> TouchingByPlace(const Scene& scene, const PhysicsSystem::BroadPhase& colliders,
                                         EntityHandle a, EntityHandle b, float gap)
{
    const std::uint32_t slotA = colliders.SlotOf(a);
    const std::uint32_t slotB = colliders.SlotOf(b);
    if (slotA == PhysicsSystem::BroadPhase::kNoSlot || slotB == PhysicsSystem::BroadPhase::kNoSlot)
        return std::nullopt;
    return Touching(colliders.BoxAt(slotA), colliders.BoxAt(slotB), Pulled(scene, a) ? gap : 0.0f,
                    Pulled(scene, b) ? gap : 0.0f, colliders.IsTrigger(slotA) || colliders.IsTrigger(slotB));
}

} // namespace

void ContactTracker::Reset()
{
    lastGap = -1.0f;
    lastRefused.clear();
    heldByApproach = false;
    recentFrames.clear();
    played = 0.0;
    contacts.clear();
    separations.clear();
    known.clear();
    near.clear();
    margin = -1.0f;
    groups.clear();
    selves.clear();
    changes.clear();
}

std::span<const Contact> ContactTracker::ContactsOf(EntityHandle self) const
{
    const Group* group = GroupOf(self);
    if (!group)
        return {};
    return std::span<const Contact>(contacts).subspan(group->first, group->count);
}

const ContactTracker::Group* ContactTracker::GroupOf(EntityHandle self) const
{
    const std::uint32_t index = EntityIndex(self);
    if (IsNull(self) || index >= groups.size() || groups[index].self != self)
        return nullptr;
    return &groups[index];
}

void ContactTracker::Update(const Scene& scene, const PhysicsSystem::StepReport& step, float deltaTime)
{
    const float gap = RestingGap(LongestRecentFrame(deltaTime));
    const bool moved = !step.colliders || LookAgain(scene, step, gap);
    // Nothing moved, the same moves were refused and the gap stayed: this frame finds what the
    // last one did, unless that one held a contact only because its two boxes were closing in.
    if (!moved && gap == lastGap && !heldByApproach && step.refused == lastRefused) {
        changes.clear();
        return;
    }
    lastGap = gap;
    lastRefused = step.refused;
    found.clear();
    if (step.colliders)
        FindNear(scene, *step.colliders, gap);
    // A refused pair that touches by place was found among the near pairs already.
    for (const PhysicsSystem::RefusedMove& move : step.refused) {
        if (step.colliders && TouchingByPlace(scene, *step.colliders, move.self, move.other, gap))
            continue;
        found.push_back({move.self, move.other, move.normal, false});
        found.push_back({move.other, move.self, Opposite(move.normal), false});
    }
    approachedFrom = static_cast<std::uint32_t>(found.size());
    if (step.colliders)
        KeepApproaching(scene, *step.colliders);
    File(scene);
    Measure(step.colliders);
}

// What a long frame left (a body stopped short of a wall or a floor by up to that frame's move)
// stays within the gap while shorter frames follow: with the gap of each frame's own time, frames
// that alternate between fast and slow would end and begin such a contact frame after frame. The
// longest frame of the last second sets the gap, at most 0.2 s, so a stall does not make bodies
// far apart touch.
float ContactTracker::LongestRecentFrame(float deltaTime)
{
    const float frameTime = std::isfinite(deltaTime) ? std::clamp(deltaTime, 0.0f, 0.2f) : 0.0f;
    played += frameTime;
    while (!recentFrames.empty() && recentFrames.back().frameTime <= frameTime)
        recentFrames.pop_back();
    recentFrames.push_back({played, frameTime});
    while (played - recentFrames.front().end >= 1.0)
        recentFrames.pop_front();
    return recentFrames.front().frameTime;
}

// A body that landed from high up is stopped up to one frame's fall short of the floor, and
// creeps down over the next frames before it rests: a contact from below a body that gravity
// pulls holds while the two keep closing in. Each contact is looked at from the side of its lower
// handle (see Measure), for both sides.
void ContactTracker::KeepApproaching(const Scene& scene, const PhysicsSystem::BroadPhase& colliders)
{
    for (const EntityHandle self : selves) {
        const Group& group = groups[EntityIndex(self)];
        const std::uint32_t a = colliders.SlotOf(self);
        for (std::uint32_t i = group.first; i < group.first + group.count; ++i) {
            const Contact& contact = contacts[i];
            if (!(self < contact.other) || contact.trigger || contact.normal.y == 0.0f ||
                !Pulled(scene, contact.normal.y > 0.0f ? self : contact.other))
                continue;
            const std::uint32_t b = colliders.SlotOf(contact.other);
            if (a == PhysicsSystem::BroadPhase::kNoSlot || b == PhysicsSystem::BroadPhase::kNoSlot ||
                !colliders.Meet(a, b))
                continue;
            const int axis = PhysicsSystem::AxisOf(contact.normal);
            if (SeparationAlong(colliders.BoxAt(a), colliders.BoxAt(b), axis) < separations[i]) {
                found.push_back({self, contact.other, contact.normal, false});
                found.push_back({contact.other, self, Opposite(contact.normal), false});
            }
        }
    }
}

// Keeps how far apart each contact's two boxes lie along its normal, for KeepApproaching: on the
// side of the lower handle only, as both sides of a contact are always filed together and lie
// equally far apart.
void ContactTracker::Measure(const PhysicsSystem::BroadPhase* colliders)
{
    separations.assign(contacts.size(), std::numeric_limits<float>::infinity());
    if (!colliders)
        return;
    for (const EntityHandle self : selves) {
        const Group& group = groups[EntityIndex(self)];
        const std::uint32_t a = colliders->SlotOf(self);
        for (std::uint32_t i = group.first; i < group.first + group.count; ++i) {
            if (!(self < contacts[i].other))
                continue;
            const std::uint32_t b = colliders->SlotOf(contacts[i].other);
            if (a != PhysicsSystem::BroadPhase::kNoSlot && b != PhysicsSystem::BroadPhase::kNoSlot)
                separations[i] = SeparationAlong(colliders->BoxAt(a), colliders->BoxAt(b),
                                                 PhysicsSystem::AxisOf(contacts[i].normal));
        }
    }
}

// Only pairs with a collider that changed since the last frame are looked for again: the pairs
// of colliders that stayed as they were keep their distance, so the near pairs found before
// hold. Near means within a margin of a few gaps, so the gap may grow up to the margin (a longer
// frame) before every collider has to be looked at again. A body the step moved comes with the
// colliders it found around itself when it moved, so it needs no look-up of its own. Only pairs
// with an entity that runs a script are kept: a collider without one looks only for those.
// Says whether any collider moved, changed, came or went.
bool ContactTracker::LookAgain(const Scene& scene, const PhysicsSystem::StepReport& step, float gap)
{
    PhysicsSystem::BroadPhase& colliders = *step.colliders;
    // Also when the margin has grown far wider than needed, which makes every query slow.
    const bool everything = !(gap <= margin) || gap * 16.0f < margin;
    if (everything) {
        margin = 4.0f * gap;
        near.clear();
    }
    const std::uint32_t count = colliders.Count();
    ++looks;
    bool moved = everything || count != lastCount;
    lastCount = count;
    // By slot: 0 for a collider that stayed as it was; for one that changed, when it was looked
    // at: the moved bodies in the order they moved, then the others after the step.
    lookedAt.assign(count, 0);
    scripted.assign(count, 0);
    std::uint32_t scriptedCount = 0;
    for (std::uint32_t slot = 0; slot < count; ++slot) {
        const EntityHandle e = colliders.EntityAt(slot);
        const std::uint32_t index = EntityIndex(e);
        if (index >= known.size())
            known.resize(index + 1);
        Known& k = known[index];
        const Box& box = colliders.BoxAt(slot);
        const bool trigger = colliders.IsTrigger(slot);
        const bool runs = RunsScript(scene, e);
        scripted[slot] = runs ? 1 : 0;
        scriptedCount += runs ? 1 : 0;
        // A collider that was away last frame (taken off and given back) is new again.
        if (everything || k.entity != e || k.seen + 1 != looks || k.trigger != trigger || k.scripted != runs ||
            k.layers != colliders.LayersAt(slot) ||
            std::memcmp(&k.box, &box, sizeof box) != 0) {
            lookedAt[slot] = kAfterTheStep + slot;
            k = {e, box, trigger, runs, colliders.LayersAt(slot)};
            moved = true;
        }
        k.seen = looks;
    }
    // A body the step moved changed even if it ended where the last frame left it: its look-up
    // saw it at its start.
    const bool listsServe = !everything && step.neighbourhood >= margin;
    for (std::uint32_t i = 0; i < step.moved.size(); ++i) {
        const std::uint32_t slot = colliders.SlotOf(step.moved[i].self);
        lookedAt[slot] = listsServe && step.moved[i].listed ? i + 1 : kAfterTheStep + slot;
        moved = true;
    }
    // A pair stays near while both of its colliders stay as they were.
    std::erase_if(near, [&](const NearPair& pair) {
        const std::uint32_t a = colliders.SlotOf(pair.a);
        const std::uint32_t b = colliders.SlotOf(pair.b);
        return a == PhysicsSystem::BroadPhase::kNoSlot || b == PhysicsSystem::BroadPhase::kNoSlot || lookedAt[a] ||
               lookedAt[b];
    });
    // A pair of changed colliders is taken by the one looked at last, which saw the other at its
    // final place; the step listed a moved body's neighbours within the margin of its final box.
    // When every collider is looked at again, only those that run a script look, each taking all
    // its pairs with those that do not. Near pairs are a superset: each is tested exactly every frame.
    const auto pairWith = [&](std::uint32_t a, std::span<const std::uint32_t> found) {
        if (!scripted[a] && scriptedCount == 0)
            return;
        const Box box = WidenedBy(colliders.BoxAt(a), margin);
        for (const std::uint32_t b : found)
            if (b != a && (scripted[a] || scripted[b]) && (lookedAt[b] < lookedAt[a] || (everything && !scripted[b])) &&
                Meet(box, colliders.BoxAt(b)))
                near.push_back({colliders.EntityAt(a), colliders.EntityAt(b)});
    };
    for (const PhysicsSystem::MovedBody& body : step.moved) {
        const std::uint32_t a = colliders.SlotOf(body.self);
        if (lookedAt[a] < kAfterTheStep)
            pairWith(a, std::span<const std::uint32_t>(step.neighbours).subspan(body.first, body.count));
    }
    for (std::uint32_t a = 0; a < count; ++a)
        if (lookedAt[a] >= kAfterTheStep && (scripted[a] || (!everything && scriptedCount > 0))) {
            colliders.Candidates(WidenedBy(colliders.BoxAt(a), margin), candidates);
            pairWith(a, candidates);
        }
    return moved;
}

// The near pairs that touch now.
void ContactTracker::FindNear(const Scene& scene, const PhysicsSystem::BroadPhase& colliders, float gap)
{
    for (const NearPair& pair : near) {
        if (!colliders.Meet(colliders.SlotOf(pair.a), colliders.SlotOf(pair.b)))
            continue;
        const bool trigger =
            colliders.IsTrigger(colliders.SlotOf(pair.a)) || colliders.IsTrigger(colliders.SlotOf(pair.b));
        const std::optional<glm::vec3> normal = TouchingByPlace(scene, colliders, pair.a, pair.b, gap);
        if (!normal)
            continue;
        found.push_back({pair.a, pair.b, *normal, trigger});
        found.push_back({pair.b, pair.a, Opposite(*normal), trigger});
    }
}

// Files what was found under each self, the first finding of a pair winning, and compares it
// with the last frame's contacts.
void ContactTracker::File(const Scene& scene)
{
    std::swap(contacts, lastContacts);
    std::swap(separations, lastSeparations);
    std::swap(groups, lastGroups);
    std::swap(selves, lastSelves);

    std::uint32_t indexEnd = 0;
    for (const Found& f : found)
        indexEnd = std::max(indexEnd, EntityIndex(f.self) + 1);
    groups.assign(indexEnd, Group{});
    selves.clear();
    for (const Found& f : found) {
        Group& group = groups[EntityIndex(f.self)];
        if (group.count++ == 0) {
            group.self = f.self;
            selves.push_back(f.self);
        }
    }
    std::uint32_t next = 0;
    heldByApproach = false;
    for (const EntityHandle self : selves) {
        Group& group = groups[EntityIndex(self)];
        group.first = next;
        next += group.count;
        group.count = 0;
    }
    contacts.resize(next);
    for (std::uint32_t i = 0; i < found.size(); ++i) {
        const Found& f = found[i];
        Group& group = groups[EntityIndex(f.self)];
        const auto begin = contacts.begin() + group.first;
        const auto end = begin + group.count;
        if (std::find_if(begin, end, [&](const Contact& c) { return c.other == f.other; }) != end)
            continue;
        heldByApproach = heldByApproach || i >= approachedFrom;
        Contact& contact = *end;
        contact.other = f.other;
        contact.normal = f.normal;
        contact.trigger = f.trigger;
        ++group.count;
    }

    changes.clear();
    kept.assign(lastContacts.size(), 0);
    begun.clear();
    for (const EntityHandle self : selves) {
        const Group& group = groups[EntityIndex(self)];
        const std::uint32_t index = EntityIndex(self);
        const Group* last = index < lastGroups.size() && lastGroups[index].self == self ? &lastGroups[index] : nullptr;
        for (std::uint32_t i = group.first; i < group.first + group.count; ++i) {
            Contact& contact = contacts[i];
            std::uint32_t match = 0xFFFFFFFFu;
            if (last)
                for (std::uint32_t j = last->first; j < last->first + last->count; ++j)
                    if (lastContacts[j].other == contact.other) {
                        match = j;
                        break;
                    }
            if (match != 0xFFFFFFFFu) {
                kept[match] = 1;
                contact.otherTag = std::move(lastContacts[match].otherTag);
            } else {
                const auto* tag = scene.try_get<TagComponent>(contact.other);
                contact.otherTag = tag ? tag->tag : std::string();
                begun.push_back({self, i});
            }
        }
    }
    for (const EntityHandle self : lastSelves) {
        const Group& group = lastGroups[EntityIndex(self)];
        for (std::uint32_t j = group.first; j < group.first + group.count; ++j)
            if (!kept[j])
                changes.push_back({self, std::move(lastContacts[j]), false});
    }
    for (const auto& [self, i] : begun)
        changes.push_back({self, contacts[i], true});
}

} // namespace Lmf
