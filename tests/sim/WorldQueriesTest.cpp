// What scripts learn from Raycast and OverlapBox (hits, misses, masks, triggers, a ray from
// inside a box, moves made earlier in the frame), and what collision layers change in the step
// and the contacts.

#include <string>
#include <vector>

#include "ScriptFixture.h"
#include "sim/Contacts.h"
#include "sim/PhysicsSystem.h"
#include "tests/sim/PhysicsBodies.h"

using namespace Lmf;

namespace {

// Prints what a ray hit: the tag, the distance, the point, the normal and the trigger flag.
const char* const kShowHit = R"(
function Show(hit)
  if not hit then print('nil') return end
  print(hit.tag, hit.distance, hit.x, hit.y, hit.z, hit.nx, hit.ny, hit.nz, tostring(hit.trigger),
        tostring(hit.entity:GetTag() == hit.tag))
end
function Tags(list)
  local tags = {}
  for i, e in ipairs(list) do tags[i] = e:GetTag() end
  table.sort(tags)
  print(#tags, table.concat(tags, ' '))
end
)";

struct QueryCase {
    const char* name;
    const char* calls; // run once, in the asker's OnUpdate
    const char* output;
};

// The floor (layer 1) is 10 wide with its top at y = 0; the crate (layer 1) stands over its
// centre from y = 2.5 to 3.5; the wall (layer 2) from x = 2.5 to 3.5; the zone, a trigger on
// layer 3, from x = -4 to -2. All four reach from z = -1 to 1 at least.
const QueryCase kQueries[] = {
    {"RayDownHitsTheFloorsTop", "Show(Raycast(1, 10, 0.5, 0, -1, 0))",
     "[LUA] Floor[LUA] 10.0[LUA] 1.0[LUA] 0.0[LUA] 0.5[LUA] 0.0[LUA] 1.0[LUA] 0.0[LUA] false[LUA] true\n"},
    {"RayHitsTheNearestOfTwo", "Show(Raycast(0, 10, 0, 0, -1, 0))",
     "[LUA] Crate[LUA] 6.5[LUA] 0.0[LUA] 3.5[LUA] 0.0[LUA] 0.0[LUA] 1.0[LUA] 0.0[LUA] false[LUA] true\n"},
    {"DistanceIsAlongTheNormalisedDirection", "Show(Raycast(10, 1, 0, -4, 0, 0))",
     "[LUA] Wall[LUA] 6.5[LUA] 3.5[LUA] 1.0[LUA] 0.0[LUA] 1.0[LUA] 0.0[LUA] 0.0[LUA] false[LUA] true\n"},
    {"RayStoppingShortMisses", "Show(Raycast(1, 10, 0, 0, -1, 0, 9.5))", "[LUA] nil\n"},
    {"RayPointingAwayMisses", "Show(Raycast(1, 10, 0, 0, 1, 0))", "[LUA] nil\n"},
    {"RayAlongTheFloorsTopTouchesAndMisses", "Show(Raycast(-20, 0, 0.5, 1, 0, 0))", "[LUA] nil\n"},
    {"RayFromInsideABoxHitsItAtZero", "Show(Raycast(0, 3, 0, 1, 0, 0))",
     "[LUA] Crate[LUA] 0.0[LUA] 0.0[LUA] 3.0[LUA] 0.0[LUA] 0.0[LUA] 0.0[LUA] 0.0[LUA] false[LUA] true\n"},
    {"RayHitsATrigger", "Show(Raycast(-10, 1, 0, 1, 0, 0))",
     "[LUA] Zone[LUA] 6.0[LUA] -4.0[LUA] 1.0[LUA] 0.0[LUA] -1.0[LUA] 0.0[LUA] 0.0[LUA] true[LUA] true\n"},
    {"MaskLeavesALayerOut", "Show(Raycast(-10, 1, 0, 1, 0, 0, nil, 1 | 2))",
     "[LUA] Wall[LUA] 12.5[LUA] 2.5[LUA] 1.0[LUA] 0.0[LUA] -1.0[LUA] 0.0[LUA] 0.0[LUA] false[LUA] true\n"},
    {"MaskOfNoLayerSeesNothing", "Show(Raycast(0, 10, 0, 0, -1, 0, 100, 0))", "[LUA] nil\n"},
    {"OverlapBoxListsEveryBoxIncludingTriggers", "Tags(OverlapBox(0, 1, 0, 5, 5, 5))",
     "[LUA] 4[LUA] Crate Floor Wall Zone\n"},
    {"OverlapBoxTakesAMask", "Tags(OverlapBox(0, 1, 0, 5, 5, 5, 2 | 4))", "[LUA] 2[LUA] Wall Zone\n"},
    {"OverlapBoxTouchingAFaceIsNoOverlap", "Tags(OverlapBox(0, 4, 0, 0.5, 0.5, 0.5)) "
                                           "Tags(OverlapBox(0, 4, 0, 0.5, 0.51, 0.5))",
     "[LUA] 0[LUA] \n[LUA] 1[LUA] Crate\n"},
    {"APointInsideABoxOverlapsIt", "Tags(OverlapBox(0, 3, 0, 0, 0, 0))", "[LUA] 1[LUA] Crate\n"},
    {"APositionSetEarlierInTheFrameIsSeen",
     "Show(Raycast(1, 10, 0, 0, -1, 0)) Find('Crate'):SetPosition(1, 3, 0) Show(Raycast(1, 10, 0, 0, -1, 0)) "
     "Tags(OverlapBox(1, 3, 0, 0.1, 0.1, 0.1))",
     "[LUA] Floor[LUA] 10.0[LUA] 1.0[LUA] 0.0[LUA] 0.0[LUA] 0.0[LUA] 1.0[LUA] 0.0[LUA] false[LUA] true\n"
     "[LUA] Crate[LUA] 6.5[LUA] 1.0[LUA] 3.5[LUA] 0.0[LUA] 0.0[LUA] 1.0[LUA] 0.0[LUA] false[LUA] true\n"
     "[LUA] 1[LUA] Crate\n"},
    {"ASpawnedBoxIsSeen", "Spawn(Find('Crate'), -1, 5, 0) Show(Raycast(-1, 10, 0, 0, -1, 0))",
     "[LUA] Crate[LUA] 4.5[LUA] -1.0[LUA] 5.5[LUA] 0.0[LUA] 0.0[LUA] 1.0[LUA] 0.0[LUA] false[LUA] true\n"},
};

class WorldQuery : public ScriptFixture, public ::testing::WithParamInterface<QueryCase> {
public:
    void TestBody() override {}

protected:
    void Collider(const char* tag, glm::vec3 position, glm::vec3 size, std::int32_t layer, bool trigger = false)
    {
        const EntityHandle e = scene.create();
        scene.emplace<TagComponent>(e, tag);
        scene.emplace<TransformComponent>(e, position);
        scene.emplace<BoxColliderComponent>(e, size, glm::vec3(0.0f), trigger, layer);
    }
};

TEST_P(WorldQuery, AnswersFromTheWorldAsItIs)
{
    Collider("Floor", {0, -0.5f, 0}, {10, 1, 10}, 1);
    Collider("Crate", {0, 3, 0}, {1, 1, 1}, 1);
    Collider("Wall", {3, 1, 0}, {1, 2, 4}, 2);
    Collider("Zone", {-3, 1, 0}, {2, 2, 2}, 3, true);
    AddScripted(Script("asker.lua", std::string(kShowHit) + "function OnUpdate() if not asked then asked = true " +
                                        GetParam().calls + " end end"));
    EXPECT_EQ(CapturedFrames(2), GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(Queries, WorldQuery, ::testing::ValuesIn(kQueries),
                         [](const auto& info) { return std::string(info.param.name); });

// Layers in the step and the contacts: a scripted box falling onto a floor for one second.
struct LayerCase {
    const char* name;
    Body box;
    Body floor;
    bool resting;   // stopped on the floor, rather than fallen through it
    bool contacts;  // ever in contact with the floor
};

Body Falling(std::int32_t layer, std::int32_t mask)
{
    Body body{.position = {0, 2, 0}};
    body.layer = layer;
    body.mask = mask;
    return body;
}

Body Floor(std::int32_t layer, std::int32_t mask, bool trigger = false)
{
    Body body{.position = {0, -0.5f, 0}, .size = {10, 1, 10}, .isStatic = true};
    body.layer = layer;
    body.mask = mask;
    body.isTrigger = trigger;
    return body;
}

const LayerCase kLayerCases[] = {
    {"DefaultsMeet", Falling(1, kEveryLayer), Floor(1, kEveryLayer), true, true},
    {"BothOnLayerSixteen", Falling(16, kEveryLayer), Floor(16, 1 << 15), true, true},
    {"BodysLayerNotInTheFloorsMask", Falling(2, kEveryLayer), Floor(1, 1), false, false},
    {"FloorsLayerNotInTheBodysMask", Falling(1, kEveryLayer & ~1), Floor(1, kEveryLayer), false, false},
    {"TriggerWhoseMaskLeavesTheBodyOut", Falling(1, kEveryLayer), Floor(1, 2, true), false, false},
    {"TriggerThatMeetsTheBody", Falling(1, kEveryLayer), Floor(1, kEveryLayer, true), false, true},
};

class CollisionLayers : public ::testing::TestWithParam<LayerCase> {};

TEST_P(CollisionLayers, BlockAndTouchOnlyWhenEachLayerIsInTheOthersMask)
{
    const LayerCase& c = GetParam();
    Scene scene;
    const EntityHandle box = Add(scene, c.box);
    scene.emplace<ScriptComponent>(box, "box.lua"); // contacts are kept for scripted entities
    const EntityHandle floor = Add(scene, c.floor);
    PhysicsSystem::Stepper physics;
    ContactTracker contacts;
    bool touched = false;
    for (int frame = 0; frame < 60; ++frame) {
        contacts.Update(scene, physics.Step(scene, 1.0f / 60.0f, contacts.Neighbourhood()), 1.0f / 60.0f);
        for (const Contact& contact : contacts.ContactsOf(box))
            touched = touched || contact.other == floor;
    }
    const float bottom = scene.get<TransformComponent>(box).position.y - 0.5f;
    EXPECT_EQ(bottom >= 0.0f && bottom < 0.01f, c.resting) << bottom;
    EXPECT_EQ(touched, c.contacts);
}

INSTANTIATE_TEST_SUITE_P(Layers, CollisionLayers, ::testing::ValuesIn(kLayerCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
