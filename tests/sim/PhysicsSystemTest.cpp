/*
 * Checks the physics step against a table of small scenes. Cases() builds the table once, and the
 * parameterized test turns each entry into a fresh scene, adds its bodies, steps it and hands the
 * scene and the entity handles to the entry's callbacks. The handles keep the order of the bodies,
 * so e[0] in a callback is the first body listed. Results are read back from the components, where
 * the step left them.
 */
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scene/Components.h"
#include "sim/PhysicsSystem.h"
#include "tests/sim/PhysicsBodies.h"

using namespace Lmf;

namespace {

glm::vec3& PositionOf(Scene& scene, EntityHandle e) { return scene.get<TransformComponent>(e).position; }
glm::vec3& VelocityOf(Scene& scene, EntityHandle e) { return scene.get<RigidBodyComponent>(e).velocity; }

// The comparisons are strict, so boxes whose faces just touch do not overlap: two unit boxes one
// apart on y give d.y = 1 against a reach of 1. Collider offsets are left out, so it fits only
// bodies that have none.
bool BoxesOverlap(Scene& scene, EntityHandle a, EntityHandle b)
{
    const glm::vec3 d = glm::abs(PositionOf(scene, a) - PositionOf(scene, b));
    const glm::vec3 reach =
        (scene.get<BoxColliderComponent>(a).size + scene.get<BoxColliderComponent>(b).size) * 0.5f;
    return d.x < reach.x && d.y < reach.y && d.z < reach.z;
}

// A comparison with NaN is false, so a box of this width passes no overlap test. The case using it
// expects a fall straight through, from y = 1 to about -4.4 in ten steps.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// One scene per case: the bodies are added in order (the last added is stepped first), the
// step runs `steps` times, `eachStep` is checked after every step and `check` at the end.
// The body under test is the first one.
struct PhysicsCase {
    std::string name;
    std::vector<Body> bodies;
    float deltaTime;
    int steps;
    std::function<void(Scene&, const std::vector<EntityHandle>&)> check;
    // May stay null; the test looks before it calls.
    std::function<void(Scene&, const std::vector<EntityHandle>&)> eachStep = nullptr;
};
// Failure messages and the test list show the case's name, not the struct's bytes.
void PrintTo(const PhysicsCase& c, std::ostream* out) { *out << c.name; }

const std::vector<PhysicsCase>& Cases()
{
    static const std::vector<PhysicsCase> cases = {
        {"BodyAtRestFallsOneStep", {Body{{0, 0, 0}}}, 0.1f, 1,
         [](Scene& s, const auto& e) {
             // Gravity changes the velocity first and the new velocity moves the body: -9.81 * 0.1
             // = -0.981, then -0.981 * 0.1 = -0.0981. Moving first would leave y at 0.
             EXPECT_NEAR(VelocityOf(s, e[0]).y, -0.981f, 1e-6f);
             EXPECT_NEAR(PositionOf(s, e[0]).y, -0.0981f, 1e-6f);
             EXPECT_EQ(PositionOf(s, e[0]).x, 0.0f);
             EXPECT_EQ(PositionOf(s, e[0]).z, 0.0f);
         }},
        {"FallsOntoStaticBoxAndRestsWithinOneFramesFall",
         {Body{{0, 3, 0}}, StaticBox({0, 0, 0}, {10, 1, 10})}, 1.0f / 60.0f, 300,
         [](Scene& s, const auto& e) {
             const float dt = 1.0f / 60.0f;
             // Bottom of the body minus top of the floor, both boxes being 1 high.
             const float gap = (PositionOf(s, e[0]).y - 0.5f) - 0.5f;
             EXPECT_GE(gap, 0.0f);
             // A refused move sets the speed to zero, and the body falls again from rest. It
             // settles once even one frame's fall from rest, 9.81 / 3600 = 0.0027, no longer fits,
             // so the gap cannot stay wider than that.
             EXPECT_LE(gap, dt * dt * 9.81f);
             EXPECT_EQ(VelocityOf(s, e[0]), glm::vec3(0.0f)); // the last move was refused
         },
         [](Scene& s, const auto& e) { ASSERT_FALSE(BoxesOverlap(s, e[0], e[1])); }},
        {"MoveEndingOnTouchingFacesIsKept",
         {Body{{0, 2, 0}, {1, 1, 1}, false, false, {0, -1, 0}}, StaticBox({0, 0, 0}, {2, 2, 2})}, 0.5f, 1,
         [](Scene& s, const auto& e) {
             // 2 - 1 * 0.5 = 1.5 is also the sum of the half heights, 0.5 + 1. These values are
             // exact in binary, so the comparison can be exact too.
             EXPECT_EQ(PositionOf(s, e[0]).y, 1.5f);
             EXPECT_EQ(VelocityOf(s, e[0]).y, -1.0f);
         }},
        {"SideBySideFacesTouchingDoNotStopAFall", {Body{{1, 0, 0}}, StaticBox({0, 0, 0}, {1, 1, 1})}, 0.1f, 3,
         [](Scene& s, const auto& e) { EXPECT_LT(PositionOf(s, e[0]).y, -0.5f); }},
        {"NaNColliderIsNeverHit", {Body{{0, 1, 0}}, StaticBox({0, 0, 0}, {kNaN, 1, 1})}, 0.1f, 10,
         [](Scene& s, const auto& e) { EXPECT_LT(PositionOf(s, e[0]).y, 0.0f); }},
        {"StaticBodyOverlappingABoxNeverMoves",
         {Body{{0, 0.2f, 0}, {1, 1, 1}, true, true, {0, -3, 0}}, StaticBox({0, 0, 0}, {1, 1, 1})}, 0.1f, 10,
         [](Scene& s, const auto& e) {
             // Gravity is on and the velocity is not zero, yet a static body keeps both values
             // untouched.
             EXPECT_EQ(PositionOf(s, e[0]), glm::vec3(0, 0.2f, 0));
             EXPECT_EQ(VelocityOf(s, e[0]), glm::vec3(0, -3, 0));
         }},
        // A body already inside a box (a spawn in a wall) may leave it, but not go deeper in.
        {"OverlappingBodyLeavesWhatItOverlaps",
         {Body{{0, 0.2f, 0}, {1, 1, 1}, false, true, {0, 3, 0}}, StaticBox({0, 0, 0}, {1, 1, 1})}, 0.1f, 3,
         [](Scene& s, const auto& e) {
             // Three steps add 3 * 0.1 each, and gravity takes (1 + 2 + 3) * 0.0981, since its
             // speed grows by one share a step. The body ends near 0.51, still inside the box, so
             // each of these moves was allowed during an overlap.
             EXPECT_NEAR(PositionOf(s, e[0]).y, 0.2f + 3 * 0.3f - 6 * 0.0981f, 1e-5f);
             EXPECT_NEAR(VelocityOf(s, e[0]).y, 3.0f - 3 * 0.981f, 1e-5f);
         }},
        {"OverlappingBodyDoesNotSinkDeeper",
         {Body{{0, 0.2f, 0}, {1, 1, 1}, false, true, {0, -3, 0}}, StaticBox({0, 0, 0}, {1, 1, 1})}, 0.1f, 4,
         [](Scene& s, const auto& e) {
             // The first downward move is refused and the speed zeroed; each later step gains
             // -0.981 and loses it again.
             EXPECT_EQ(PositionOf(s, e[0]).y, 0.2f);
             EXPECT_EQ(VelocityOf(s, e[0]).y, 0.0f);
         }},
        // Axis by axis: gravity is refused by the floor each step, the sideways move is kept.
        {"SlidesAlongTheFloor",
         {Body{{0, 1, 0}, {1, 1, 1}, false, true, {2, 0, 0}}, StaticBox({0, 0, 0}, {40, 1, 40})}, 0.1f, 10,
         [](Scene& s, const auto& e) {
             EXPECT_NEAR(PositionOf(s, e[0]).x, 2.0f, 1e-5f);
             // The body starts with its bottom on the floor's top, 0.5, and must not drift from
             // there.
             EXPECT_EQ(PositionOf(s, e[0]).y, 1.0f);
             EXPECT_EQ(VelocityOf(s, e[0]), glm::vec3(2, 0, 0));
         }},
        {"SlidesAlongAWallItIsPushedInto",
         {Body{{0, 0, 0}, {1, 1, 1}, false, false, {3, 0, 3}}, StaticBox({2, 0, 0}, {1, 4, 40})}, 0.1f, 10,
         [](Scene& s, const auto& e) {
             EXPECT_NEAR(PositionOf(s, e[0]).z, 3.0f, 1e-5f);
             // The wall's face is at 1.5, so the body's centre can reach 1.0. Steps of 0.3 bring
             // it to about 0.9 and the move to 1.2 is refused; the gap left is less than one step,
             // hence the lower bound of 1.0 - 0.3.
             EXPECT_GE(PositionOf(s, e[0]).x, 0.7f);
             EXPECT_LE(PositionOf(s, e[0]).x, 1.0f);
             EXPECT_EQ(VelocityOf(s, e[0]), glm::vec3(0, 0, 3));
         }},
        // Between two walls for many bounces: the speed never changes, the body never gets out.
        {"BounceOneKeepsTheSpeed",
         {Body{{0, 0, 0}, {1, 1, 1}, false, false, {5, 0, 0}, true, true, {1, 1, 1}, {0, 0, 0}, true, 1.0f},
          StaticBox({-3, 0, 0}, {1, 4, 4}), StaticBox({3, 0, 0}, {1, 4, 4})},
         0.1f, 100,
         [](Scene& s, const auto& e) {
             // A refused move turns the x velocity round, so only its sign may differ from the
             // start.
             EXPECT_EQ(std::abs(VelocityOf(s, e[0]).x), 5.0f);
             EXPECT_EQ(VelocityOf(s, e[0]).y, 0.0f);
         },
         [](Scene& s, const auto& e) { ASSERT_LE(std::abs(PositionOf(s, e[0]).x), 2.0f); }},
        {"BounceHalfSendsAFallingBodyBackUpAtHalfSpeed",
         {Body{{0, 1.5f, 0}, {1, 1, 1}, false, false, {0, -5, 0}, true, true, {1, 1, 1}, {0, 0, 0}, true, 0.5f},
          StaticBox({0, 0, 0}, {4, 1, 4})},
         0.1f, 2,
         [](Scene& s, const auto& e) {
             // The first step ends touching the floor at 1.5 - 0.5 = 1.0 and is kept. The second
             // is refused, so the body stays there and -5 becomes 2.5, which would move it only in
             // a third step.
             EXPECT_EQ(PositionOf(s, e[0]).y, 1.0f);
             EXPECT_EQ(VelocityOf(s, e[0]), glm::vec3(0, 2.5f, 0));
         }},
        {"TriggerBoxIsPassedThrough",
         {Body{{0, 1, 0}},
          Body{{0, 0, 0}, {10, 1, 10}, true, true, {0, 0, 0}, true, true, {1, 1, 1}, {0, 0, 0}, true, 0.0f, true}},
         0.1f, 10, [](Scene& s, const auto& e) { EXPECT_LT(PositionOf(s, e[0]).y, -1.0f); }},
        {"TriggerBodyFallsThroughAFloor",
         {Body{{0, 1, 0}, {1, 1, 1}, false, true, {0, 0, 0}, true, true, {1, 1, 1}, {0, 0, 0}, true, 0.0f, true},
          StaticBox({0, 0, 0}, {10, 1, 10})},
         0.1f, 10, [](Scene& s, const auto& e) { EXPECT_LT(PositionOf(s, e[0]).y, -1.0f); }},
        {"RigidBodyWithoutColliderStaysPut",
         {Body{{0, 1, 0}, {1, 1, 1}, false, true, {0, -3, 0}, true, false}}, 0.1f, 10,
         [](Scene& s, const auto& e) {
             // Without a collider the body is not stepped at all: neither its own velocity nor
             // gravity has an effect.
             EXPECT_EQ(PositionOf(s, e[0]), glm::vec3(0, 1, 0));
             EXPECT_EQ(VelocityOf(s, e[0]), glm::vec3(0, -3, 0));
         }},
        {"GravityOffAtRestNeverMoves", {Body{{0, 1, 0}, {1, 1, 1}, false, false}}, 0.1f, 10,
         [](Scene& s, const auto& e) { EXPECT_EQ(PositionOf(s, e[0]), glm::vec3(0, 1, 0)); }},
        {"BodyJustAboveTheFallLimitKeepsFalling", {Body{{3, -19.9f, 2}}}, 0.1f, 1,
         [](Scene& s, const auto& e) {
             EXPECT_NEAR(PositionOf(s, e[0]).y, -19.9981f, 1e-4f);
             EXPECT_EQ(PositionOf(s, e[0]).x, 3.0f);
         }},
        {"FallenBodyReappearsAtResetPointEvenInsideACollider",
         {Body{{3, -19.9f, 2}}, StaticBox({0, 5, 0}, {4, 4, 4})}, 0.1f, 2,
         [](Scene& s, const auto& e) {
             // The first step ends at -19.9981, still above the limit; the second would reach
             // about -20.19 and triggers the reset. The box is centred on the reset point, so the
             // body lands inside it.
             EXPECT_EQ(PositionOf(s, e[0]), glm::vec3(0, 5, 0));
             EXPECT_EQ(VelocityOf(s, e[0]), glm::vec3(0.0f));
         }},
        {"ScaleDoesNotChangeTheCollisionBox",
         {Body{{0, 2, 0}, {1, 1, 1}, false, true, {0, 0, 0}, true, true, {10, 10, 10}},
          StaticBox({0, 0, 0}, {1, 1, 1})},
         0.1f, 1, [](Scene& s, const auto& e) { EXPECT_NEAR(PositionOf(s, e[0]).y, 2.0f - 0.0981f, 1e-6f); }},
        // The lower body is stepped first, so the upper one sees the lower's new place.
        {"LaterBodySeesEarlierMoveInTheSameStep",
         {Body{{0, 1.05f, 0}}, Body{{0, 0, 0}}}, 0.1f, 1,
         [](Scene& s, const auto& e) {
             // The upper body ends at 0.9519, less than 1 above the lower one's old place. The
             // move is allowed only because the lower body is already at -0.0981, which keeps them
             // 1.05 apart.
             EXPECT_NEAR(PositionOf(s, e[0]).y, 1.05f - 0.0981f, 1e-6f);
             EXPECT_NEAR(PositionOf(s, e[1]).y, -0.0981f, 1e-6f);
         }},
    };
    return cases;
}

class PhysicsStep : public ::testing::TestWithParam<PhysicsCase> {};

TEST_P(PhysicsStep, Case)
{
    const PhysicsCase& c = GetParam();
    Scene scene;
    std::vector<EntityHandle> entities;
    for (const Body& body : c.bodies)
        entities.push_back(Add(scene, body));
    PhysicsSystem::Stepper physics;
    for (int i = 0; i < c.steps; ++i) {
        physics.Step(scene, c.deltaTime);
        // An ASSERT inside the callback leaves only the callback, so the remaining steps still run
        // and may report the same failure again.
        if (c.eachStep)
            c.eachStep(scene, entities);
    }
    c.check(scene, entities);
}

// The case name becomes part of the test's name, so names must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, PhysicsStep, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

} // namespace
