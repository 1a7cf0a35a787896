// The engine's physics step against the direct one: same bodies, same places, same velocities,
// bit for bit, after every step of scenes made to trip a broad phase.

#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scene/Components.h"
#include "sim/PhysicsSystem.h"
#include "support/CrateScene.h"
#include "tests/sim/PhysicsBodies.h"
#include "tests/sim/ReferencePhysics.h"

using namespace Lmf;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

bool SameBits(const glm::vec3& a, const glm::vec3& b) { return std::memcmp(&a, &b, sizeof(glm::vec3)) == 0; }

std::string Describe(const char* what, EntityHandle e, const glm::vec3& engine, const glm::vec3& reference)
{
    char text[200];
    std::snprintf(text, sizeof text, "entity %u %s: engine (%.9g, %.9g, %.9g), reference (%.9g, %.9g, %.9g)",
                  static_cast<unsigned>(e), what, engine.x, engine.y, engine.z, reference.x, reference.y,
                  reference.z);
    return text;
}

// Empty when both scenes, built alike, hold the same bits in every position and velocity.
std::string FirstDifference(Scene& engine, Scene& reference)
{
    const std::vector<EntityHandle> entities = engine.view<TransformComponent>().entities();
    if (entities != reference.view<TransformComponent>().entities())
        return "the scenes hold different entities";
    for (const EntityHandle e : entities) {
        const glm::vec3& a = engine.get<TransformComponent>(e).position;
        const glm::vec3& b = reference.get<TransformComponent>(e).position;
        if (!SameBits(a, b))
            return Describe("position", e, a, b);
        if (const auto* body = engine.try_get<RigidBodyComponent>(e)) {
            const glm::vec3& c = reference.get<RigidBodyComponent>(e).velocity;
            if (!SameBits(body->velocity, c))
                return Describe("velocity", e, body->velocity, c);
        }
    }
    return "";
}

Body Falling(glm::vec3 position, glm::vec3 size = glm::vec3(1.0f)) { return {position, size}; }
Body Sliding(glm::vec3 position, glm::vec3 velocity) { return {position, glm::vec3(1.0f), false, false, velocity}; }

// Columns settling onto floors: stacked bottom first in some, top first in others, so the view
// meets the upper crates both before and after the ones under them.
void Stacks(Scene& scene)
{
    for (int column = 0; column < 6; ++column) {
        const float x = static_cast<float>(column) * 3.0f;
        Add(scene, StaticBox({x, 0.0f, 0.0f}, {2.0f, 1.0f, 2.0f}));
        for (int k = 0; k < 12; ++k) {
            const int level = column % 2 == 0 ? k : 11 - k;
            const float gap = column < 4 ? 1.3f : 1.0f; // the last two start exactly touching
            Add(scene, Falling({x + 0.01f * static_cast<float>(level % 3), 1.0f + gap * static_cast<float>(level), 0.0f}));
        }
    }
}

// Unit boxes on a unit grid: faces lie on cell borders, and sliding bodies cross many of them
// before walls or each other stop them.
void CrossingCellBorders(Scene& scene)
{
    Add(scene, StaticBox({-12.0f, 0.0f, 0.0f}, {1.0f, 20.0f, 30.0f}));
    Add(scene, StaticBox({12.0f, 0.0f, 0.0f}, {1.0f, 20.0f, 30.0f}));
    Add(scene, StaticBox({0.0f, -1.0f, 0.0f}, {30.0f, 1.0f, 30.0f}));
    for (int i = 0; i < 40; ++i) {
        const auto f = static_cast<float>(i);
        Add(scene, Sliding({f * 0.5f - 10.0f, 0.5f + static_cast<float>(i % 3), static_cast<float>(i % 4) * 0.5f},
                           {i % 2 == 0 ? 3.0f : -3.0f, 0.0f, static_cast<float>(i % 3 - 1) * 2.0f}));
        Body offset = Falling({f - 20.0f, 4.0f + f * 0.25f, 3.0f});
        offset.offset = {0.5f, -0.5f, 0.25f};
        Add(scene, offset);
    }
}

// Most colliders are small, so the cells are small; a few span thousands of cells.
void BodiesMuchLargerThanACell(Scene& scene)
{
    Add(scene, StaticBox({0.0f, -1.0f, 0.0f}, {1000.0f, 2.0f, 1000.0f}));
    Add(scene, StaticBox({5.0f, 0.0f, 5.0f}, {0.5f, 200.0f, 0.5f}));
    for (int i = 0; i < 200; ++i) {
        const auto f = static_cast<float>(i);
        Add(scene, Falling({static_cast<float>(i % 20) * 0.7f - 7.0f, 1.0f + static_cast<float>(i / 20) * 0.6f,
                            std::sin(f) * 6.0f},
                           glm::vec3(0.5f)));
    }
    Add(scene, Falling({0.0f, 20.0f, 0.0f}, {40.0f, 1.0f, 40.0f}));      // a slab falling onto them
    Add(scene, Falling({300.0f, 30.0f, -200.0f}, {80.0f, 80.0f, 80.0f})); // a block onto the floor
}

// Crates on floors at growing distances, down to where a frame's move rounds away.
void FarFromTheOrigin(Scene& scene)
{
    const glm::vec3 centres[] = {{1.0e5f, 0.0f, -1.0e5f}, {-3.0e6f, 2.0e6f, 7.0e6f}, {0.0f, 1.0e7f, 0.0f},
                                 {1.0e9f, 0.0f, 0.0f},     {-2.0e10f, 0.0f, 3.0e12f}, {3.0e38f, -3.0e38f, 0.0f}};
    for (const glm::vec3& centre : centres) {
        Add(scene, StaticBox(centre, {4.0f, 1.0f, 4.0f}));
        for (int i = 0; i < 5; ++i)
            Add(scene, Falling(centre + glm::vec3(static_cast<float>(i) * 0.3f, 2.0f + static_cast<float>(i), 0.0f)));
    }
}

// Bodies fall into the void and come back at the reset point, on top of each other and first
// inside a box that is later dragged away.
void FallResets(Scene& scene)
{
    Add(scene, StaticBox({0.0f, 5.0f, 0.0f}, {3.0f, 3.0f, 3.0f}));
    Add(scene, StaticBox({0.0f, 2.0f, 0.0f}, {10.0f, 1.0f, 10.0f}));
    for (int i = 0; i < 30; ++i) {
        const auto f = static_cast<float>(i);
        Body body = Falling({20.0f + f * 2.0f, f * 0.5f - 15.0f, -f});
        if (i % 3 == 0)
            body.velocity = {0.0f, -100.0f, 0.0f};
        if (i % 4 == 0)
            body.offset = {0.0f, f * 0.1f, 2.0f};
        Add(scene, body);
    }
}

void DragResetPointClear(Scene& scene, int step)
{
    if (step == 120)
        scene.view<TransformComponent, BoxColliderComponent>().each(
            [](EntityHandle, TransformComponent& transform, const BoxColliderComponent& collider) {
                if (collider.size == glm::vec3(3.0f))
                    transform.position.x = 40.0f;
            });
}

// NaN and infinity in sizes, offsets, positions and velocities; boxes turned inside out by a
// negative size; boxes of no size at all.
void NaNAndInfinity(Scene& scene)
{
    Add(scene, StaticBox({0.0f, -1.0f, 0.0f}, {20.0f, 1.0f, 20.0f}));
    Add(scene, StaticBox({0.0f, 1.0f, 0.0f}, {kNaN, 1.0f, 1.0f}));
    Add(scene, StaticBox({0.0f, 3.0f, 5.0f}, {kInf, 1.0f, 1.0f}));       // a wall across the whole X axis
    Add(scene, StaticBox({kInf, 0.0f, 0.0f}, {kInf, 1.0f, 1.0f}));       // centre minus half is NaN
    Add(scene, StaticBox({-4.0f, 0.0f, -4.0f}, {-4.0f, 1.0f, -4.0f}));  // inside out on two axes...
    Add(scene, Falling({-4.0f, 4.0f, -4.0f}, {6.0f, 1.0f, 6.0f}));      // ...yet a wide box lands on it
    Add(scene, StaticBox({-4.0f, -1.0f, 8.0f}, {4.0f, 1.0f, 4.0f}));
    Add(scene, Falling({-4.0f, 3.0f, 8.0f}, {-1.0f, 1.0f, 1.0f}));
    Add(scene, StaticBox({5.1e8f, 0.0f, 0.0f}, {1.0e9f, 2.0e9f, 2.0e9f})); // billions of cells on each axis
    Body nanOffset = StaticBox({2.0f, 0.0f, 0.0f}, glm::vec3(1.0f));
    nanOffset.offset = {0.0f, kNaN, 0.0f};
    Add(scene, nanOffset);
    const Body bodies[] = {
        Falling({0.0f, 3.0f, 0.0f}, {kNaN, 1.0f, 1.0f}),
        Falling({kNaN, 3.0f, 0.0f}),
        {{1.0f, 3.0f, 0.0f}, glm::vec3(1.0f), false, true, {kNaN, 0.0f, 0.0f}},
        {{1.0f, 3.0f, 5.0f}, glm::vec3(1.0f), false, true, {0.0f, kInf, 0.0f}},
        {{2.0f, -kInf, 3.0f}},
        {{-3.0f, 6.0f, 5.0f}, glm::vec3(1.0f), false, true, {0.0f, 0.0f, 0.0f}},
        Falling({-4.5f, 6.0f, -4.5f}),
        Falling({3.0f, 4.0f, -3.0f}, glm::vec3(0.0f)),
        Falling({3.0f, 2.0f, -3.0f}, {0.0f, 1.0f, 0.0f}),
    };
    for (const Body& body : bodies)
        Add(scene, body);
    for (int i = 0; i < 40; ++i)
        Add(scene, Falling({static_cast<float>(i % 8) - 4.0f, 2.0f + static_cast<float>(i / 8) * 1.1f, 5.0f}));
}

// Fast bodies in an arena, each crossing a cell or more per frame until it runs into a wall or
// into another body, often one that has just moved in the same step.
void FastBodiesColliding(Scene& scene)
{
    Add(scene, StaticBox({-21.0f, 0.0f, 0.0f}, {1.0f, 4.0f, 44.0f}));
    Add(scene, StaticBox({21.0f, 0.0f, 0.0f}, {1.0f, 4.0f, 44.0f}));
    Add(scene, StaticBox({0.0f, 0.0f, -21.0f}, {44.0f, 4.0f, 1.0f}));
    Add(scene, StaticBox({0.0f, 0.0f, 21.0f}, {44.0f, 4.0f, 1.0f}));
    for (int i = 0; i < 200; ++i) {
        const auto f = static_cast<float>(i);
        const glm::vec3 position{static_cast<float>(i % 20) * 2.0f - 19.0f, 0.0f, static_cast<float>(i / 20) * 4.0f - 18.0f};
        Add(scene, Sliding(position, {std::sin(f * 1.7f) * 30.0f, 0.0f, std::cos(f * 2.3f) * 30.0f}));
    }
}

// Statics that overlap each other and bodies that start inside something; bodies sliding down
// a wall with their faces exactly touching it; a body resting exactly on a floor.
void OverlapsAndTouchingFaces(Scene& scene)
{
    Add(scene, StaticBox({0.0f, 0.0f, 0.0f}, {4.0f, 1.0f, 4.0f}));
    Add(scene, {{1.0f, 0.2f, 0.0f}, {4.0f, 1.0f, 4.0f}, true, true, {0.0f, -3.0f, 0.0f}});
    Add(scene, StaticBox({10.0f, 0.0f, 0.0f}, {1.0f, 30.0f, 1.0f}));
    Add(scene, Falling({0.5f, 0.3f, 0.5f}));
    Add(scene, Falling({0.6f, 0.4f, 0.5f}));
    Add(scene, Falling({0.0f, 1.0f, -1.5f}));
    for (int i = 0; i < 10; ++i) {
        const auto f = static_cast<float>(i);
        Add(scene, Falling({11.0f, 2.0f + f * 1.5f, 0.0f}));
        Add(scene, Falling({9.0f, 2.0f + f * 1.5f, 0.0f}));
        Add(scene, Falling({10.0f, 2.0f + f * 1.5f, 1.0f}));
    }
    Add(scene, Sliding({-3.0f, 2.0f, 0.0f}, {1.0f, 0.0f, 0.0f}));
    Add(scene, Sliding({-1.0f, 2.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}));
}

// Floors that are only colliders; rigid bodies missing a collider or a transform; a collider
// without a transform.
void CollidersWithoutRigidBodies(Scene& scene)
{
    for (int i = 0; i < 10; ++i) {
        Body floor = StaticBox({static_cast<float>(i) * 2.0f, 0.0f, 0.0f}, {1.5f, 1.0f, 1.5f});
        floor.hasRigidBody = false;
        Add(scene, floor);
        Body noCollider = Falling({static_cast<float>(i) * 2.0f, 8.0f, 0.0f});
        noCollider.hasCollider = false;
        Add(scene, noCollider);
        Body noTransform = Falling({static_cast<float>(i) * 2.0f, 1.5f, 0.0f});
        noTransform.hasTransform = false;
        noTransform.isStatic = i % 2 == 0;
        Add(scene, noTransform);
        Add(scene, Falling({static_cast<float>(i) * 2.0f + 0.2f * static_cast<float>(i % 3), 3.0f, 0.0f}));
    }
}

void CrateField(Scene& scene) { LmfTest::AddCrateScene(scene, 600); }

// Between frames the scene changes the way the editor and scripts change it: colliders dragged,
// resized and moved by hand, crates added, and the whole scene replaced as a load does.
void EditBetweenFrames(Scene& scene, int step)
{
    std::vector<EntityHandle> colliders = scene.view<TransformComponent, BoxColliderComponent>().entities();
    const auto pick = [&](int n) { return colliders[static_cast<std::size_t>(n) % colliders.size()]; };
    if (step % 20 == 5)
        scene.get<TransformComponent>(pick(step)).position.x += 0.37f;
    if (step % 20 == 15)
        scene.get<TransformComponent>(pick(step * 7)).position.y = 1.5f;
    if (step % 50 == 25) {
        scene.get<BoxColliderComponent>(pick(step * 3)).size *= 3.0f;
        scene.get<BoxColliderComponent>(pick(step * 5)).offset.y += 1.0f;
    }
    if (step % 30 == 10)
        for (int i = 0; i < 5; ++i)
            Add(scene, Falling({static_cast<float>(i) * 1.5f, 12.0f, static_cast<float>(step % 7) * 1.5f}));
    if (step == 200) {
        scene.clear();
        Stacks(scene);
    }
}

struct EquivalenceScene {
    std::string name;
    std::function<void(Scene&)> build;
    float deltaTime;
    int steps;
    std::function<void(Scene&, int step)> betweenSteps = nullptr;
};

const std::vector<EquivalenceScene>& Scenes()
{
    static const std::vector<EquivalenceScene> scenes = {
        {"CrateField", CrateField, 1.0f / 60.0f, 300},
        {"Stacks", Stacks, 1.0f / 30.0f, 400},
        {"CrossingCellBorders", CrossingCellBorders, 1.0f / 60.0f, 300},
        {"BodiesMuchLargerThanACell", BodiesMuchLargerThanACell, 1.0f / 30.0f, 300},
        {"FarFromTheOrigin", FarFromTheOrigin, 1.0f / 60.0f, 300},
        {"FastBodiesColliding", FastBodiesColliding, 0.1f, 300},
        {"FallResets", FallResets, 0.1f, 300, DragResetPointClear},
        {"NaNAndInfinity", NaNAndInfinity, 1.0f / 60.0f, 300},
        {"OverlapsAndTouchingFaces", OverlapsAndTouchingFaces, 1.0f / 60.0f, 300},
        {"CollidersWithoutRigidBodies", CollidersWithoutRigidBodies, 1.0f / 60.0f, 300},
        {"EditedBetweenFrames", CrateField, 1.0f / 60.0f, 400, EditBetweenFrames},
    };
    return scenes;
}

void PrintTo(const EquivalenceScene& scene, std::ostream* out) { *out << scene.name; }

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
        ASSERT_EQ(FirstDifference(engine, reference), "") << "after step " << step + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, BroadPhaseStep, ::testing::ValuesIn(Scenes()),
                         [](const auto& info) { return info.param.name; });

} // namespace
