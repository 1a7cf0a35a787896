// Where only gravity moves bodies and nothing overlaps at the start of a move, the engine's step
// ends every step with the same bits as the whole-move step it grew from, signed zeros included,
// in every frame where no body's path crosses a box that its end does not overlap: there the
// whole-move step lets the body through and the engine holds it back.

#include <random>
#include <unordered_map>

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

// Bodies dropped from high up onto plates thinner than a long frame's fall.
void ThinPlates(Scene& scene)
{
    Add(scene, StaticBox({0.0f, -2.0f, 0.0f}, {60.0f, 2.0f, 60.0f}));
    for (int i = 0; i < 12; ++i) {
        const float x = static_cast<float>(i % 4) * 3.0f;
        const float z = static_cast<float>(i / 4) * 3.0f;
        Add(scene, StaticBox({x, 2.0f + static_cast<float>(i % 3), z}, {2.0f, 0.05f, 2.0f}));
        Add(scene, LmfTest::Falling({x, 12.0f + static_cast<float>(i), z}));
    }
}

// The whole-move step, also saying whether some body's path crossed a box other than its own
// that neither its start nor its end overlapped. Bodies move only vertically here, and each
// moves once a step, so its path runs from where the step found it to its moved box.
bool WholeMoveStepCrossing(Scene& scene, float deltaTime)
{
    std::unordered_map<EntityHandle, LmfTest::WholeMoveBox> starts;
    scene.view<TransformComponent, BoxColliderComponent>().each(
        [&](EntityHandle e, const TransformComponent& transform, const BoxColliderComponent& collider) {
            starts[e] = LmfTest::WholeMoveWorldBox(transform, collider);
        });
    bool crossing = false;
    LmfTest::WholeMoveBodies(
        scene, deltaTime,
        [&](EntityHandle self, const LmfTest::WholeMoveBox& moved) {
            const LmfTest::WholeMoveBox start = starts.at(self);
            const LmfTest::WholeMoveBox path{glm::min(start.min, moved.min), glm::max(start.max, moved.max)};
            bool hit = false;
            scene.view<TransformComponent, BoxColliderComponent>().each(
                [&](EntityHandle other, const TransformComponent& transform, const BoxColliderComponent& collider) {
                    if (other == self)
                        return;
                    const LmfTest::WholeMoveBox box = LmfTest::WholeMoveWorldBox(transform, collider);
                    hit = hit || LmfTest::WholeMoveOverlaps(moved, box);
                    crossing = crossing || (LmfTest::WholeMoveOverlaps(path, box) &&
                                            !LmfTest::WholeMoveOverlaps(start, box) &&
                                            !LmfTest::WholeMoveOverlaps(moved, box));
                });
            return hit;
        },
        [](EntityHandle, const LmfTest::WholeMoveBox&) {});
    return crossing;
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
    scenes.push_back({"ThinPlatesAt5fps", ThinPlates, 0.2f, 40});
    return scenes;
}

class FallingScene : public ::testing::TestWithParam<EquivalenceScene> {};

// Each frame starts both steps from the engine's state, so a frame that is not compared (a
// crossing, which the engine holds back) does not end the comparison of the frames after it.
TEST_P(FallingScene, StepsBitForBitAsTheWholeMoveStepWhereNoPathCrossesABox)
{
    const EquivalenceScene& s = GetParam();
    Scene engine;
    s.build(engine);
    PhysicsSystem::Stepper physics;
    int crossings = 0;
    for (int step = 0; step < s.steps; ++step) {
        Scene reference = engine.clone();
        physics.Step(engine, s.deltaTime);
        if (WholeMoveStepCrossing(reference, s.deltaTime)) {
            ++crossings;
            continue;
        }
        const std::string difference = LmfTest::FirstDifference(engine, reference);
        ASSERT_EQ(difference, "") << "after step " << step + 1;
    }
    // Most frames are compared; the thin plates show that crossings are found and held back.
    if (s.name == "ThinPlatesAt5fps") {
        EXPECT_GT(crossings, 0);
        EXPECT_LT(crossings, s.steps / 2);
    } else {
        EXPECT_LE(crossings, s.steps / 10);
    }
}

// Started alike and stepped without a single crossing, the two stay the same for the whole run.
TEST(FallingScene, TheCrateFieldStepsAlikeFromStartToEnd)
{
    for (const EquivalenceScene& s : LmfTest::Scenes())
        if (s.name == "CrateField") {
            PhysicsSystem::Stepper physics;
            EXPECT_EQ(LmfTest::SideBySide(
                          s, [&](Scene& scene, float deltaTime) { physics.Step(scene, deltaTime); },
                          LmfTest::WholeMovePhysicsStep),
                      "");
        }
}

INSTANTIATE_TEST_SUITE_P(Scenes, FallingScene, ::testing::ValuesIn(FallingScenes()),
                         [](const auto& info) { return info.param.name; });

} // namespace
