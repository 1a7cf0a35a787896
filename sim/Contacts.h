#pragma once
// Which entities touch which, frame by frame, for scripts: found from every collider's place
// after the physics step and from the moves the step refused, however the entities got there.
// Only pairs with an entity that runs a script are kept, as a script sees only its own contacts.
// Two boxes are in contact when they overlap, when a move of one toward the other was refused
// in the step, or when they overlap on two axes while along the third their faces lie within
// the touch tolerance of each other. Below a body that gravity pulls, a small gap along Y counts
// too: it covers how far above a floor a resting body can be left. It creeps down by less than
// one frame's fall, so the gap grows with the frame time (the longest of the last second's
// frames, so that it does not jump from frame to frame). A trigger is in contact only with
// boxes it overlaps. Colliders whose layers do not meet are never in contact.

#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "base/Box.h"
#include "scene/Registry.h"
#include "sim/PhysicsSystem.h"

namespace Lmf {

struct Contact {               // one side of a contact: what `self` touches
    EntityHandle other = kNullEntity;
    std::string otherTag;      // kept so an exit can name an entity already destroyed
    glm::vec3 normal{0.0f};    // unit axis, pointing towards self
    bool trigger = false;      // either box is a trigger
};

struct ContactChange {
    EntityHandle self = kNullEntity;
    Contact contact;
    bool began = false;
};

class ContactTracker {
public:
    // At PLAY, restart, scene switch: no contacts, no changes.
    void Reset();
    // After a play frame's physics step: the pairs in contact now, and what began or ended since
    // the last Update (an ended contact is reported also when an entity was destroyed).
    void Update(const Scene& scene, const PhysicsSystem::StepReport& step, float deltaTime);
    // How far around each moving body the physics step should list its neighbours (see
    // PhysicsSystem::Stepper::Step), so that Update needs no look-up of its own for them.
    float Neighbourhood() const { return margin > 0.0f ? margin : 0.0f; }
    // This frame's ends, then begins; each contact once for each of its two entities.
    std::span<const ContactChange> Changes() const { return changes; }
    // The current contacts of self, none for an entity that is not in the scene.
    std::span<const Contact> ContactsOf(EntityHandle self) const;

private:
    // One side of a contact found this frame, before it is filed under its `self`.
    struct Found {
        EntityHandle self;
        EntityHandle other;
        glm::vec3 normal;
        bool trigger;
    };
    // Where the contacts of one entity lie in `contacts`.
    struct Group {
        EntityHandle self = kNullEntity;
        std::uint32_t first = 0;
        std::uint32_t count = 0;
    };

    float LongestRecentFrame(float deltaTime);
    bool LookAgain(const Scene& scene, const PhysicsSystem::StepReport& step, float gap);
    void FindNear(const Scene& scene, const PhysicsSystem::BroadPhase& colliders, float gap);
    void KeepApproaching(const Scene& scene, const PhysicsSystem::BroadPhase& colliders);
    void File(const Scene& scene);
    void Measure(const PhysicsSystem::BroadPhase* colliders);
    const Group* GroupOf(EntityHandle self) const;

    // A collider as the last frame left it, by entity index.
    struct Known {
        EntityHandle entity = kNullEntity;
        Box box;
        bool trigger = false;
        bool scripted = false;
        ColliderLayers layers;
        std::uint32_t seen = 0; // the last LookAgain that met it
    };
    struct NearPair {
        EntityHandle a;
        EntityHandle b;
    };

    // Frames of the last second of play, each longer than every frame after it.
    struct RecentFrame {
        double end = 0.0; // play time when it ended
        float frameTime = 0.0f;
    };
    std::deque<RecentFrame> recentFrames;
    double played = 0.0;

    std::vector<Known> known;
    std::uint32_t looks = 0;
    std::vector<NearPair> near; // pairs within `margin` of each other on every axis
    float margin = -1.0f;       // none yet: the first frame looks at every collider
    static constexpr std::uint32_t kAfterTheStep = 0x80000000u;
    std::vector<std::uint32_t> lookedAt; // by slot, see LookAgain
    std::vector<std::uint8_t> scripted;  // by slot: runs a script

    // What the last full Update went by, to tell a frame where nothing changed.
    std::uint32_t lastCount = 0;
    float lastGap = -1.0f;
    std::vector<PhysicsSystem::RefusedMove> lastRefused;
    bool heldByApproach = false;   // a contact was kept only by KeepApproaching
    std::uint32_t approachedFrom = 0; // where KeepApproaching's findings begin in `found`

    std::vector<Found> found;
    std::vector<std::uint32_t> candidates;
    // The current contacts by self (`selves` in the order they were filed) and the last frame's.
    std::vector<Contact> contacts;
    std::vector<float> separations; // by place in contacts: how far apart along the normal
    std::vector<Group> groups; // by entity index
    std::vector<EntityHandle> selves;
    std::vector<Contact> lastContacts;
    std::vector<float> lastSeparations;
    std::vector<Group> lastGroups;
    std::vector<EntityHandle> lastSelves;
    std::vector<std::uint8_t> kept; // by place in lastContacts: still in contact
    std::vector<ContactChange> changes;
    std::vector<std::pair<EntityHandle, std::uint32_t>> begun; // self, place in contacts
};

} // namespace Lmf
