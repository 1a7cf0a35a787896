// The engine's physics step against the direct one: same bodies, same places, same velocities,
// bit for bit, after every step of scenes made to trip a broad phase; and the calls the broad
// phase refuses.

#include <string>

#include <gtest/gtest.h>

#include "sim/BroadPhase.h"
#include "sim/PhysicsSystem.h"
#include "tests/sim/PhysicsBodies.h"
#include "tests/sim/PhysicsScenes.h"
#include "tests/sim/ReferencePhysics.h"
#include "tests/support/BrokenPromise.h"

using namespace Lmf;
using LmfTest::EquivalenceScene;

namespace {

class BroadPhaseStep : public ::testing::TestWithParam<EquivalenceScene> {};

TEST_P(BroadPhaseStep, MatchesTheDirectStepBitForBit)
{
    PhysicsSystem::Stepper physics;
    EXPECT_EQ(LmfTest::SideBySide(
                  GetParam(), [&](Scene& scene, float deltaTime) { physics.Step(scene, deltaTime); },
                  LmfTest::ReferencePhysicsStep),
              "");
}

INSTANTIATE_TEST_SUITE_P(Scenes, BroadPhaseStep, ::testing::ValuesIn(LmfTest::Scenes()),
                         [](const auto& info) { return info.param.name; });

// Filed: one collider in slot 0. `unfiled` has a transform and no collider.
struct FiledScene {
    Scene scene;
    PhysicsSystem::BroadPhase colliders;
    EntityHandle unfiled = kNullEntity;
};

FiledScene MakeFiledScene()
{
    FiledScene s;
    Add(s.scene, {});
    s.unfiled = Add(s.scene, {.position = {5.0f, 0.0f, 0.0f}, .hasCollider = false});
    s.colliders.Build(s.scene);
    return s;
}

using BroadPhasePromise = LmfTest::BrokenPromise<FiledScene>;

class BroadPhaseDeathTest : public ::testing::TestWithParam<BroadPhasePromise> {};

// Each call would read or write past the grid's tables; it stops with one line naming the
// condition instead.
TEST_P(BroadPhaseDeathTest, StopsWithOneLineNamingTheCondition)
{
    LmfTest::ExpectStopped(GetParam(), MakeFiledScene, "sim/BroadPhase.");
}

const BroadPhasePromise kOutsideCalls[] = {
    {"MovedForAnEntityThatIsNotFiled", [](FiledScene& s) { s.colliders.Moved(s.unfiled, {}); },
     "SlotOf(self) != kNoSlot"},
    {"MovedForNull", [](FiledScene& s) { s.colliders.Moved(kNullEntity, {}); }, "SlotOf(self) != kNoSlot"},
    {"EntityAtPastTheEnd", [](FiledScene& s) { s.colliders.EntityAt(1); }, "slot < Count()"},
    {"BoxAtNoSlot", [](FiledScene& s) { s.colliders.BoxAt(s.colliders.SlotOf(s.unfiled)); }, "slot < Count()"},
    {"IsTriggerPastTheEnd", [](FiledScene& s) { s.colliders.IsTrigger(1); }, "slot < Count()"},
};

INSTANTIATE_TEST_SUITE_P(Calls, BroadPhaseDeathTest, ::testing::ValuesIn(kOutsideCalls),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
