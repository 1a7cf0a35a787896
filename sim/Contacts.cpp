#include "sim/Contacts.h"

#include <algorithm>
#include <optional>

#include "sim/PhysicsRules.h"

namespace Lmf {

namespace {

// A resting body is left less than one frame's fall, g * dt^2, above what it rests on; twice
// that also covers a frame somewhat longer than the one that left it there.
float RestingGap(float deltaTime)
{
    const float gap = 2.0f * PhysicsSystem::kGravity * deltaTime * deltaTime;
    return gap >= 0.0f ? gap : 0.0f;
}

bool HasNaN(const Box& box) { return glm::any(glm::isnan(box.min)) || glm::any(glm::isnan(box.max)); }

Box Grown(const Box& box, float by) { return {box.min - by, box.max + by}; }

// The normal towards `a` when the boxes touch: they overlap (along the axis of least
// penetration), or lie within `gap` along one axis and overlap on the other two.
std::optional<glm::vec3> Touching(const Box& a, const Box& b, float gap)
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
        } else if (separation <= gap && separatedAxis < 0) {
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

} // namespace

void ContactTracker::Reset()
{
    contacts.clear();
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
    found.clear();
    if (step.colliders)
        FindTouching(*step.colliders, RestingGap(deltaTime));
    for (const PhysicsSystem::RefusedMove& move : step.refused) {
        found.push_back({move.self, move.other, move.normal, false});
        found.push_back({move.other, move.self, -move.normal, false});
    }
    File(scene);
}

// Each pair of filed colliders once, from the one in the lower slot.
void ContactTracker::FindTouching(PhysicsSystem::BroadPhase& colliders, float gap)
{
    for (std::uint32_t a = 0; a < colliders.Count(); ++a) {
        const Box& box = colliders.BoxAt(a);
        colliders.Candidates(Grown(box, gap), candidates);
        for (const std::uint32_t b : candidates) {
            if (b <= a)
                continue;
            const bool trigger = colliders.IsTrigger(a) || colliders.IsTrigger(b);
            // A trigger reports what enters it, not what lies beside it.
            const std::optional<glm::vec3> normal = Touching(box, colliders.BoxAt(b), trigger ? -1.0f : gap);
            if (!normal)
                continue;
            found.push_back({colliders.EntityAt(a), colliders.EntityAt(b), *normal, trigger});
            found.push_back({colliders.EntityAt(b), colliders.EntityAt(a), -*normal, trigger});
        }
    }
}

// Files what was found under each self, the first finding of a pair winning, and compares it
// with the last frame's contacts.
void ContactTracker::File(const Scene& scene)
{
    std::swap(contacts, lastContacts);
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
    for (const EntityHandle self : selves) {
        Group& group = groups[EntityIndex(self)];
        group.first = next;
        next += group.count;
        group.count = 0;
    }
    contacts.resize(next);
    for (const Found& f : found) {
        Group& group = groups[EntityIndex(f.self)];
        const auto begin = contacts.begin() + group.first;
        const auto end = begin + group.count;
        if (std::find_if(begin, end, [&](const Contact& c) { return c.other == f.other; }) != end)
            continue;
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
