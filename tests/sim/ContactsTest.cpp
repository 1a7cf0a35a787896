// Which entities touch, frame by frame: what begins and ends, with which normal, at rest, for
// triggers, for moves the step refused and for entities destroyed while touching.

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/Contacts.h"
#include "sim/PhysicsRules.h"
#include "sim/PhysicsSystem.h"
#include "tests/sim/PhysicsScenes.h"

using namespace Lmf;

namespace {

struct Tagged {
    std::string tag;
    Body body;
};

// A scene stepped and tracked as the play loop does. The first entity runs a script, so its
// contacts are kept.
struct Play {
    Scene scene;
    std::vector<EntityHandle> entities;
    PhysicsSystem::Stepper physics;
    ContactTracker contacts;

    explicit Play(const std::vector<Tagged>& bodies)
    {
        for (const Tagged& t : bodies) {
            entities.push_back(Add(scene, t.body));
            scene.emplace<TagComponent>(entities.back(), t.tag);
        }
        scene.emplace<ScriptComponent>(entities.front(), "watched.lua");
    }

    void Frame(float deltaTime)
    {
        contacts.Update(scene, physics.Step(scene, deltaTime, contacts.Neighbourhood()), deltaTime);
    }

    // This frame's changes seen from `self`: "+Floor" for a begin, "-Floor" for an end.
    std::string ChangesOf(EntityHandle self) const
    {
        std::string text;
        for (const ContactChange& change : contacts.Changes())
            if (change.self == self)
                text += (change.began ? "+" : "-") + change.contact.otherTag + " ";
        return text;
    }

    // The current contacts of `self` in tag order: "Floor(0,1,0)", with a T for a trigger.
    std::string ContactsOf(EntityHandle self) const
    {
        std::vector<std::string> listed;
        for (const Contact& c : contacts.ContactsOf(self)) {
            char normal[64];
            std::snprintf(normal, sizeof normal, "(%g,%g,%g)", c.normal.x, c.normal.y, c.normal.z);
            listed.push_back(c.otherTag + normal + (c.trigger ? "T " : " "));
        }
        std::sort(listed.begin(), listed.end());
        std::string text;
        for (const std::string& contact : listed)
            text += contact;
        return text;
    }
};

Body Still(glm::vec3 position, glm::vec3 size = glm::vec3(1.0f)) { return {position, size, false, false}; }
Body Moving(glm::vec3 position, glm::vec3 velocity) { return {position, glm::vec3(1.0f), false, false, velocity}; }
Body Trigger(Body body)
{
    body.isTrigger = true;
    return body;
}

const Tagged kFloor{"Floor", StaticBox({0, 0, 0}, {20, 1, 20})};
const Tagged kWall{"Wall", StaticBox({0, 1.5f, 0}, {1, 4, 4})};

// Frame times that jump between a fast frame and a slow one, as on a loaded machine.
const std::vector<float> kStutter{0.02f, 0.15f};

// The first entity is the one watched; `action` runs before the step of each frame.
struct ContactCase {
    std::string name;
    std::vector<Tagged> bodies;
    std::vector<float> frameTimes; // frame after frame, round and round
    int frames;
    std::string changes;  // every change of the first entity over the run, in order
    std::string contacts; // its contacts after the last frame
    std::function<void(Play&, int frame)> action = nullptr;
};
void PrintTo(const ContactCase& c, std::ostream* out) { *out << c.name; }

const std::vector<ContactCase>& Cases()
{
    static const std::vector<ContactCase> cases = {
        {"RestingOnTheFloor", {{"Crate", Body{{0, 1, 0}}}, kFloor}, {1.0f / 60.0f}, 60, "+Floor ", "Floor(0,1,0) "},
        {"FallingOntoTheFloor", {{"Crate", Body{{0, 4, 0}}}, kFloor}, {1.0f / 60.0f}, 120, "+Floor ", "Floor(0,1,0) "},
        {"AUnitAboveTheFloorIsNoContact", {{"Crate", Still({0, 2, 0})}, kFloor}, {1.0f / 10.0f}, 10, "", ""},
        {"FacesTouchingSideBySide", {{"Crate", Still({2.5f, 0, 0}, {4, 1, 1})}, {"Wall", StaticBox({0, 0, 0}, {1, 1, 1})}},
         {1.0f / 60.0f}, 3, "+Wall ", "Wall(1,0,0) "},
        {"TouchingOnlyAtAnEdgeIsNoContact", {{"Crate", Still({1, 1, 0})}, {"Wall", StaticBox({0, 0, 0}, {1, 1, 1})}},
         {1.0f / 60.0f}, 3, "", ""},
        {"OverlapTakesTheAxisOfLeastPenetration",
         {{"Crate", Still({0.2f, 0, 0.9f})}, {"Wall", StaticBox({0, 0, 0}, {1, 1, 1})}}, {1.0f / 60.0f}, 1, "+Wall ",
         "Wall(0,0,1) "},
        // Refused from a whole unit away at a tenth of a second: in contact for that frame only.
        {"RefusedMoveFromAfar", {{"Ball", Moving({-2, 0, 0}, {30, 0, 0})}, {"Wall", StaticBox({0, 0, 0}, {1, 4, 4})}},
         {0.1f}, 3, "+Wall -Wall ", ""},
        {"ThrownUpOffTheFloor", {{"Crate", Body{{0, 1, 0}}}, kFloor}, {1.0f / 60.0f}, 30, "+Floor -Floor ", "",
         [](Play& p, int frame) {
             if (frame == 10)
                 p.scene.get<RigidBodyComponent>(p.entities[0]).velocity.y = 5.0f;
         }},
        // A trigger is passed through and reports what is inside it, not what lies beside it.
        {"FallingThroughATrigger",
         {{"Crate", Body{{0, 3, 0}}}, {"Zone", Trigger(StaticBox({0, 0, 0}, {4, 1, 4}))}}, {1.0f / 30.0f}, 60,
         "+Zone -Zone ", ""},
        {"TriggerBesideABoxIsNoContact",
         {{"Crate", Still({1, 0, 0})}, {"Zone", Trigger(StaticBox({0, 0, 0}, {1, 1, 1}))}}, {1.0f / 60.0f}, 3, "", ""},
        {"TriggerBodyOverlappingTheFloor", {{"Crate", Trigger(Still({0, 0.2f, 0}))}, kFloor}, {1.0f / 60.0f}, 2,
         "+Floor ", "Floor(0,1,0)T "},
        // Moved by hand (as a script moves it), with no rigid body at all.
        {"MovedByHandOntoTheFloor", {{"Marker", Body{{5, 5, 5}, glm::vec3(1.0f), false, false, {}, false}}, kFloor},
         {1.0f / 60.0f}, 4, "+Floor -Floor ", "",
         [](Play& p, int frame) {
             glm::vec3& position = p.scene.get<TransformComponent>(p.entities[0]).position;
             position.y = frame == 1 ? 1.0f : 5.0f;
         }},
        // The floor goes while the crate rests on it: the end still names it.
        {"OtherDestroyed", {{"Crate", Body{{0, 1, 0}}}, kFloor}, {1.0f / 60.0f}, 10, "+Floor -Floor ", "",
         [](Play& p, int frame) {
             if (frame == 5)
                 p.scene.destroy(p.entities[1]);
         }},
        // The collider taken away and given back, unchanged, a few frames later.
        {"ColliderRemovedAndGivenBack", {{"Crate", Still({0, 1, 0})}, kFloor}, {1.0f / 60.0f}, 12,
         "+Floor -Floor +Floor ", "Floor(0,1,0) ",
         [](Play& p, int frame) {
             if (frame == 5)
                 p.scene.erase<BoxColliderComponent>(p.entities[0]);
             if (frame == 8)
                 p.scene.emplace<BoxColliderComponent>(p.entities[0]);
         }},
        // With frame times that vary, what rests stays in one contact, what leaves still ends it.
        {"RestingOnTheFloorAtVaryingFrameTimes", {{"Crate", Body{{0, 1, 0}}}, kFloor}, kStutter, 120, "+Floor ",
         "Floor(0,1,0) "},
        {"FallingOntoTheFloorAtVaryingFrameTimes", {{"Crate", Body{{0, 4, 0}}}, kFloor}, kStutter, 120, "+Floor ",
         "Floor(0,1,0) "},
        {"AUnitAboveTheFloorAtVaryingFrameTimes", {{"Crate", Still({0, 2, 0})}, kFloor}, kStutter, 20, "", ""},
        // Sent at the wall once: stopped short of it by the refused move, in that frame only.
        {"StoppedBesideAWallAtVaryingFrameTimes", {{"Ball", Moving({-2, 1.5f, 0}, {1, 0, 0})}, kWall}, kStutter, 60,
         "+Wall -Wall ", ""},
        // Pushed along the floor into the wall every frame, as a script's SetVelocity does: in
        // contact in the long frames that refuse its move short of the wall, not in the short
        // ones that bring it closer, and for good once it reaches the wall.
        {"PushedIntoAWallAtVaryingFrameTimes", {{"Ball", Body{{-4, 1, 0}}}, kFloor, kWall}, kStutter, 60,
         "+Floor +Wall -Wall +Wall -Wall +Wall -Wall +Wall ", "Floor(0,1,0) Wall(-1,0,0) ",
         [](Play& p, int) { p.scene.get<RigidBodyComponent>(p.entities[0]).velocity.x = 5.0f; }},
        {"ThrownUpOffTheFloorAtVaryingFrameTimes", {{"Crate", Body{{0, 1, 0}}}, kFloor}, kStutter, 14,
         "+Floor -Floor ", "",
         [](Play& p, int frame) {
             if (frame == 10)
                 p.scene.get<RigidBodyComponent>(p.entities[0]).velocity.y = 5.0f;
         }},
        {"MovingAwayFromAWallAtVaryingFrameTimes", {{"Ball", Moving({-0.99f, 1.5f, 0}, {-0.1f, 0, 0})}, kWall},
         kStutter, 30, "+Wall -Wall ", ""},
        // Only what gravity leaves hovering above a floor is in contact across a gap: boxes side
        // by side are not, nor are boxes apart after a long frame.
        {"TwoBoxesSideBySideAt10fps", {{"Crate", Body{{0, 1, 0}}}, {"Other", Body{{1.15f, 1, 0}}}, kFloor}, {0.1f}, 30,
         "+Floor ", "Floor(0,1,0) "},
        {"TwoStaticBoxesApartAfterALongFrame",
         {{"Crate", Still({0, 0, 0})}, {"Wall", StaticBox({1.7f, 0, 0}, {1, 1, 1})}},
         {1.0f / 60.0f, 1.0f / 60.0f, 0.5f, 1.0f / 60.0f}, 12, "", ""},
        {"HangingUnderACeilingIsNoContact",
         {{"Crate", Still({0, -1.01f, 0})}, {"Ceiling", StaticBox({0, 0, 0}, {4, 1, 4})}}, {0.1f}, 5, "", ""},
        {"FacesWithinTheTolerance", {{"Crate", Still({1.00005f, 0, 0})}, {"Wall", StaticBox({0, 0, 0}, {1, 1, 1})}},
         {1.0f / 60.0f}, 3, "+Wall ", "Wall(1,0,0) "},
        {"FacesBeyondTheTolerance", {{"Crate", Still({1.001f, 0, 0})}, {"Wall", StaticBox({0, 0, 0}, {1, 1, 1})}},
         {1.0f / 60.0f}, 3, "", ""},
    };
    return cases;
}

class Contacts : public ::testing::TestWithParam<ContactCase> {};

TEST_P(Contacts, BeginAndEnd)
{
    const ContactCase& c = GetParam();
    Play play(c.bodies);
    std::string changes;
    for (int frame = 0; frame < c.frames; ++frame) {
        if (c.action)
            c.action(play, frame);
        play.Frame(c.frameTimes[static_cast<std::size_t>(frame) % c.frameTimes.size()]);
        changes += play.ChangesOf(play.entities[0]);
    }
    EXPECT_EQ(changes, c.changes);
    EXPECT_EQ(play.ContactsOf(play.entities[0]), c.contacts);
}

INSTANTIATE_TEST_SUITE_P(Cases, Contacts, ::testing::ValuesIn(Cases()), [](const auto& info) { return info.param.name; });

TEST(Contacts, BothSidesWithOppositeNormals)
{
    Play play({{"Crate", Body{{0, 1, 0}}}, kFloor});
    play.Frame(1.0f / 60.0f);
    EXPECT_EQ(play.ChangesOf(play.entities[1]), "+Crate ");
    EXPECT_EQ(play.ContactsOf(play.entities[1]), "Crate(0,-1,0) ");
    EXPECT_EQ(play.contacts.Changes().size(), 2u);
}

// A script sees only its own entity's contacts, so pairs where neither entity runs one are not
// kept, and a script given to one of them brings its contacts in.
TEST(Contacts, OnlyPairsWithAScriptedEntityAreKept)
{
    Play play({{"Crate", Body{{0, 1, 0}}}, {"Other", Body{{0, 2, 0}}}, kFloor});
    play.scene.erase<ScriptComponent>(play.entities[0]);
    for (int frame = 0; frame < 3; ++frame)
        play.Frame(1.0f / 60.0f);
    EXPECT_TRUE(play.contacts.Changes().empty());
    for (const EntityHandle e : play.entities)
        EXPECT_EQ(play.ContactsOf(e), "");
    play.scene.emplace<ScriptComponent>(play.entities[1], "watched.lua");
    play.Frame(1.0f / 60.0f);
    EXPECT_EQ(play.ContactsOf(play.entities[1]), "Crate(0,1,0) ");
    EXPECT_EQ(play.ContactsOf(play.entities[0]), "Other(0,-1,0) ");
    EXPECT_EQ(play.ContactsOf(play.entities[2]), "");
}

TEST(Contacts, ResetForgetsEverything)
{
    Play play({{"Crate", Body{{0, 1, 0}}}, kFloor});
    play.Frame(1.0f / 60.0f);
    play.contacts.Reset();
    EXPECT_TRUE(play.contacts.Changes().empty());
    EXPECT_TRUE(play.contacts.ContactsOf(play.entities[0]).empty());
    play.Frame(1.0f / 60.0f);
    EXPECT_EQ(play.ChangesOf(play.entities[0]), "+Floor ");
}

// Whether two boxes touch by their places alone, written out directly: they overlap, or overlap
// on two axes and along the third lie within the tolerance, or within `gap` when the upper one
// is pulled by gravity (a trigger only by overlapping).
struct Placed {
    EntityHandle entity;
    Box box;
    bool trigger;
    bool pulled;
};
bool TouchByPlace(const Placed& a, const Placed& b, float gap)
{
    int apart = -1;
    float separation = 0.0f;
    for (int axis = 0; axis < 3; ++axis) {
        const float along = std::max(a.box.min[axis] - b.box.max[axis], b.box.min[axis] - a.box.max[axis]);
        if (along < 0.0f)
            continue;
        if (apart >= 0)
            return false;
        apart = axis;
        separation = along;
    }
    if (apart < 0)
        return true;
    if (a.trigger || b.trigger)
        return false;
    const bool aAbove = a.box.min.y >= b.box.max.y;
    return separation <= kTouchTolerance || (apart == 1 && (aAbove ? a.pulled : b.pulled) && separation <= gap);
}

// The tracker looks again only at colliders that changed: scenes where bodies fly, bounce, pass
// through triggers and are dragged, resized and added between frames must still give every pair
// that touches, at every step.
class ContactsByPlace : public ::testing::TestWithParam<LmfTest::EquivalenceScene> {};

TEST_P(ContactsByPlace, NoTouchingPairIsMissed)
{
    const LmfTest::EquivalenceScene& s = GetParam();
    Scene scene;
    s.build(scene);
    for (const EntityHandle e : scene.view<BoxColliderComponent>().entities())
        scene.emplace<ScriptComponent>(e, "watched.lua");
    PhysicsSystem::Stepper physics;
    ContactTracker contacts;
    // A little under the tracker's gap, so that rounding at its edge does not count.
    const float gap = 1.99f * PhysicsSystem::kGravity * s.deltaTime * s.deltaTime;
    for (int step = 0; step < s.steps; ++step) {
        if (s.betweenSteps)
            s.betweenSteps(scene, step);
        contacts.Update(scene, physics.Step(scene, s.deltaTime, contacts.Neighbourhood()), s.deltaTime);
        std::vector<Placed> boxes;
        scene.view<TransformComponent, BoxColliderComponent>().each(
            [&](EntityHandle e, const TransformComponent& transform, const BoxColliderComponent& collider) {
                const auto* body = scene.try_get<RigidBodyComponent>(e);
                boxes.push_back({e, PhysicsSystem::WorldBox(transform, collider), collider.isTrigger,
                                 body && body->useGravity && !body->isStatic});
            });
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t j = 0; j < boxes.size(); ++j) {
                if (i == j || !TouchByPlace(boxes[i], boxes[j], gap))
                    continue;
                const auto listed = contacts.ContactsOf(boxes[i].entity);
                ASSERT_TRUE(std::any_of(listed.begin(), listed.end(),
                                        [&](const Contact& c) { return c.other == boxes[j].entity; }))
                    << "entity " << static_cast<unsigned>(boxes[i].entity) << " misses "
                    << static_cast<unsigned>(boxes[j].entity) << " after step " << step + 1;
            }
    }
}

std::vector<LmfTest::EquivalenceScene> MovingScenes()
{
    std::vector<LmfTest::EquivalenceScene> scenes;
    for (const LmfTest::EquivalenceScene& s : LmfTest::Scenes())
        for (const char* name : {"TriggersAndBounces", "FastBodiesColliding", "Stacks", "OverlapsAndTouchingFaces"})
            if (s.name == name)
                scenes.push_back(s);
    // The crate field edited between frames, shortened: every pair is compared at every step.
    LmfTest::EquivalenceScene edited = LmfTest::Scenes().back();
    for (const LmfTest::EquivalenceScene& s : LmfTest::Scenes())
        if (s.name == "EditedBetweenFrames")
            edited = s;
    edited.steps = 120;
    scenes.push_back(edited);
    return scenes;
}

INSTANTIATE_TEST_SUITE_P(Scenes, ContactsByPlace, ::testing::ValuesIn(MovingScenes()),
                         [](const auto& info) { return info.param.name; });

// A body dropped onto the floor enters one contact as it lands, which then holds, frame after
// frame, at steady frame times and at ones that jump between fast and slow frames.
class RestingContact : public ::testing::TestWithParam<std::vector<float>> {};

// Between 144 and 5 frames a second, the same every run.
std::vector<float> RandomFrameTimes()
{
    std::mt19937 random(29);
    std::vector<float> frameTimes;
    for (int i = 0; i < 61; ++i)
        frameTimes.push_back(std::uniform_real_distribution<float>(1.0f / 144.0f, 1.0f / 5.0f)(random));
    return frameTimes;
}

TEST_P(RestingContact, HoldsWithoutFlicker)
{
    const std::vector<float>& frameTimes = GetParam();
    const auto frameTime = [&](int frame) { return frameTimes[static_cast<std::size_t>(frame) % frameTimes.size()]; };
    for (const float height : {1.0f, 1.3f, 4.0f}) {
        Play play({{"Crate", Body{{0, height, 0}}}, kFloor});
        float played = 0.0f;
        int frame = 0;
        std::string changes;
        for (; played < 2.0f; ++frame) {
            play.Frame(frameTime(frame));
            played += frameTime(frame);
            changes += play.ChangesOf(play.entities[0]);
        }
        ASSERT_EQ(changes, "+Floor ") << "dropped from " << height;
        ASSERT_EQ(play.ContactsOf(play.entities[0]), "Floor(0,1,0) ") << "dropped from " << height;
        for (const int settled = frame; frame < settled + 300; ++frame) {
            play.Frame(frameTime(frame));
            ASSERT_EQ(play.ChangesOf(play.entities[0]), "") << "dropped from " << height << ", frame " << frame;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, RestingContact,
                         ::testing::Values(std::vector<float>{1.0f / 240.0f}, std::vector<float>{1.0f / 144.0f},
                                           std::vector<float>{1.0f / 60.0f}, std::vector<float>{1.0f / 30.0f},
                                           std::vector<float>{1.0f / 20.0f}, std::vector<float>{1.0f / 10.0f},
                                           std::vector<float>{1.0f / 5.0f}, kStutter,
                                           std::vector<float>{1.0f / 144.0f, 1.0f / 5.0f},
                                           std::vector<float>{1.0f / 240.0f, 1.0f / 10.0f, 1.0f / 60.0f},
                                           RandomFrameTimes()),
                         [](const auto& info) {
                             if (info.param.size() > 3)
                                 return std::string("Random");
                             std::string name;
                             for (const float frameTime : info.param)
                                 name += (name.empty() ? "" : "Then") +
                                         std::to_string(static_cast<int>(1.0f / frameTime + 0.5f)) + "fps";
                             return name;
                         });

} // namespace
