// The engine's physics step against the direct one: same bodies, same places, same velocities,
// bit for bit, after every step of scenes made to trip a broad phase.

#include <gtest/gtest.h>

#include "sim/PhysicsSystem.h"
#include "tests/sim/PhysicsScenes.h"
#include "tests/sim/ReferencePhysics.h"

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

} // namespace
