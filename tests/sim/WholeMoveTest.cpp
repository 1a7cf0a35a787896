// Where only gravity moves bodies and nothing overlaps at the start of a move, the engine's step
// ends every step with the same bits as the whole-move step it grew from, signed zeros included.

#include <random>

#include <gtest/gtest.h>

#include "sim/PhysicsSystem.h"
#include "tests/sim/PhysicsScenes.h"
#include "tests/sim/WholeMovePhysics.h"

using namespace Lmf;
using LmfTest::EquivalenceScene;

namespace {

// Statics, resting and falling bodies and bodies thrown straight up, none overlapping another,
// over a floor that catches every one of them.
void RandomFalls(Scene& scene, unsigned seed)
{
    std::mt19937 random(seed);
    const auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    std::vector<Box> placed;
    const auto fits = [&](const Body& body) {
        const Box box{body.position - body.size * 0.5f, body.position + body.size * 0.5f};
        for (const Box& other : placed)
            if (glm::all(glm::lessThan(other.min, box.max)) && glm::all(glm::lessThan(box.min, other.max)))
                return false;
        placed.push_back(box);
        return true;
    };
    Add(scene, StaticBox({0.0f, -2.0f, 0.0f}, {200.0f, 2.0f, 200.0f}));
    placed.push_back({{-100.0f, -3.0f, -100.0f}, {100.0f, -1.0f, 100.0f}});
    for (int i = 0; i < 150; ++i) {
        Body body{{uniform(-15.0f, 15.0f), uniform(-0.5f, 20.0f), uniform(-15.0f, 15.0f)},
                  {uniform(0.2f, 3.0f), uniform(0.2f, 3.0f), uniform(0.2f, 3.0f)}};
        body.isStatic = i % 4 == 0;
        body.useGravity = i % 7 != 0;
        if (i % 5 == 0)
            body.velocity.y = uniform(0.0f, 12.0f);
        if (i % 9 == 0)
            body.offset = {uniform(-1.0f, 1.0f), uniform(-1.0f, 1.0f), uniform(-1.0f, 1.0f)};
        Body placedBody = body;
        placedBody.position += body.offset;
        if (fits(placedBody))
            Add(scene, body);
    }
}

std::vector<EquivalenceScene> FallingScenes()
{
    std::vector<EquivalenceScene> scenes;
    // The shared scenes where only gravity moves bodies and nothing starts inside anything. Not
    // BodiesMuchLargerThanACell, whose block starts inside the floor, nor FarFromTheOrigin, whose
    // far bodies fall back to the reset point on top of each other.
    for (const EquivalenceScene& s : LmfTest::Scenes())
        for (const char* name : {"CrateField", "Stacks", "CollidersWithoutRigidBodies"})
            if (s.name == name)
                scenes.push_back(s);
    const float frameTimes[] = {1.0f / 240.0f, 1.0f / 60.0f, 1.0f / 30.0f, 0.1f};
    for (unsigned seed = 1; seed <= 8; ++seed)
        scenes.push_back({"Random" + std::to_string(seed), [seed](Scene& scene) { RandomFalls(scene, seed); },
                          frameTimes[seed % 4], 300});
    return scenes;
}

class FallingScene : public ::testing::TestWithParam<EquivalenceScene> {};

TEST_P(FallingScene, StepsBitForBitAsTheWholeMoveStep)
{
    PhysicsSystem::Stepper physics;
    EXPECT_EQ(LmfTest::SideBySide(
                  GetParam(), [&](Scene& scene, float deltaTime) { physics.Step(scene, deltaTime); },
                  LmfTest::WholeMovePhysicsStep),
              "");
}

INSTANTIATE_TEST_SUITE_P(Scenes, FallingScene, ::testing::ValuesIn(FallingScenes()),
                         [](const auto& info) { return info.param.name; });

} // namespace
