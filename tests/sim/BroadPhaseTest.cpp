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
    const EquivalenceScene& s = GetParam();
    Scene engine;
    Scene reference;
    s.build(engine);
    s.build(reference);
    PhysicsSystem::Stepper physics;
    for (int step = 0; step < s.steps; ++step) {
        if (s.betweenSteps) {
            s.betweenSteps(engine, step);
            s.betweenSteps(reference, step);
        }
        physics.Step(engine, s.deltaTime);
        LmfTest::ReferencePhysicsStep(reference, s.deltaTime);
        ASSERT_EQ(LmfTest::FirstDifference(engine, reference), "") << "after step " << step + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, BroadPhaseStep, ::testing::ValuesIn(LmfTest::Scenes()),
                         [](const auto& info) { return info.param.name; });

} // namespace
