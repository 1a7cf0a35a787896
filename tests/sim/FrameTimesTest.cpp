// What players see at once, at any frame rate and with frames that stall: nothing passes
// through a collider, nothing sinks into the floor it starts in, a runner does not snag on a
// seam between floor tiles, a ball overlapped by a paddle gets out.

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scene/Components.h"
#include "sim/PhysicsRules.h"
#include "sim/PhysicsSystem.h"
#include "tests/sim/PhysicsBodies.h"

using namespace Lmf;

namespace {

struct Schedule {
    std::string name;
    std::vector<float> frameTimes; // round and round
};

std::vector<Schedule> Schedules()
{
    std::vector<Schedule> schedules;
    for (const int fps : {5, 10, 30, 60, 144})
        schedules.push_back({std::to_string(fps) + "fps", {1.0f / static_cast<float>(fps)}});
    schedules.push_back({"Alternating", {1.0f / 144.0f, 1.0f / 5.0f}});
    std::mt19937 random(29);
    std::vector<float> frameTimes;
    for (int i = 0; i < 97; ++i)
        frameTimes.push_back(std::uniform_real_distribution<float>(1.0f / 144.0f, 1.0f / 5.0f)(random));
    schedules.push_back({"Random", frameTimes});
    return schedules;
}

Box BoxOf(Scene& scene, EntityHandle e)
{
    return PhysicsSystem::WorldBox(scene.get<TransformComponent>(e), scene.get<BoxColliderComponent>(e));
}
glm::vec3& PositionOf(Scene& scene, EntityHandle e) { return scene.get<TransformComponent>(e).position; }
glm::vec3& VelocityOf(Scene& scene, EntityHandle e) { return scene.get<RigidBodyComponent>(e).velocity; }

// A scene built per start phase (`phase` 0 .. phases - 1 of one frame's move), played for
// `seconds`; `frameTime(frame, scheduled)` may replace a frame's time with a stall. `eachFrame`
// is checked after every step and `check` at the end; the first body is the one under test.
struct StepCase {
    std::string name;
    std::function<std::vector<Body>(float phase, float frameTime)> bodies;
    float seconds;
    std::function<void(Scene&, const std::vector<EntityHandle>&, int frame)> eachFrame;
    std::function<void(Scene&, const std::vector<EntityHandle>&)> check = nullptr;
    int phases = 1;
    std::function<float(int frame, float scheduled)> frameTime = [](int, float scheduled) { return scheduled; };
    std::function<void(Scene&, const std::vector<EntityHandle>&, int frame)> beforeFrame = nullptr;
};

constexpr float kFloorTop = 0.5f;
const Body kFloor = StaticBox({0, 0, 0}, {40, 1, 40}); // one unit thick, its top at 0.5

const std::vector<StepCase>& Cases()
{
    static const std::vector<StepCase> cases = {
        // A stack of three resting on the floor through two stalls of the program.
        {"LongFrameOverAFloor",
         [](float, float) { return std::vector<Body>{Body{{0, 1, 0}}, Body{{0, 2, 0}}, Body{{0, 3, 0}}, kFloor}; }, 3.0f,
         [](Scene& s, const auto& e, int frame) {
             for (int i = 0; i < 3; ++i)
                 ASSERT_GE(BoxOf(s, e[i]).min.y, kFloorTop + static_cast<float>(i)) << "crate " << i << ", frame " << frame;
         },
         nullptr, 1,
         [](int frame, float scheduled) { return frame == 5 ? 0.46f : frame == 9 ? 0.7f : scheduled; }},
        // Dropped from high up: it lands on the floor and never enters it.
        {"Landing", [](float, float) { return std::vector<Body>{Body{{0, 6, 0}}, kFloor}; }, 3.0f,
         [](Scene& s, const auto& e, int frame) { ASSERT_GE(BoxOf(s, e[0]).min.y, kFloorTop) << "frame " << frame; },
         [](Scene& s, const auto& e) { EXPECT_LT(BoxOf(s, e[0]).min.y, kFloorTop + 0.5f); }},
        // A ball at 11 units a second sent at a paddle 0.5 wide, from 40 start phases.
        {"BallAndPaddle",
         [](float phase, float frameTime) {
             Body ball{{-3.0f - phase * 11.0f * frameTime, 0, 0}, glm::vec3(0.5f), false, false, {11, 0, 0}};
             ball.bounce = 1.0f;
             return std::vector<Body>{ball, StaticBox({0, 0, 0}, {0.5f, 2.5f, 0.5f}),
                                      StaticBox({-12, 0, 0}, {1, 4, 4})};
         },
         2.0f,
         [](Scene& s, const auto& e, int frame) { ASSERT_LE(BoxOf(s, e[0]).max.x, -0.25f) << "frame " << frame; },
         [](Scene& s, const auto& e) { EXPECT_EQ(std::abs(VelocityOf(s, e[0]).x), 11.0f); }, 40},
        // A paddle moved into the ball: sent deeper in, the ball turns back and leaves it.
        {"PaddleMovedIntoTheBall",
         [](float, float) {
             Body ball{{0.3f, 0, 0}, glm::vec3(0.5f), false, false, {-11, 0, 0}};
             ball.bounce = 1.0f;
             return std::vector<Body>{ball, StaticBox({0, 0, 0}, {0.5f, 2.5f, 0.5f})};
         },
         1.0f, [](Scene&, const auto&, int) {},
         [](Scene& s, const auto& e) {
             EXPECT_GE(BoxOf(s, e[0]).min.x, 0.25f);
             EXPECT_EQ(VelocityOf(s, e[0]).x, 11.0f);
         }},
        // Placed a millimetre inside the floor: it stays there until it is thrown up, then it
        // leaves and lands on top.
        {"OneMillimetreInsideAFloor", [](float, float) { return std::vector<Body>{Body{{0, 0.999f, 0}}, kFloor}; }, 4.0f,
         [](Scene& s, const auto& e, int frame) {
             ASSERT_GE(BoxOf(s, e[0]).min.y, kFloorTop - 0.001f - 1e-6f) << "frame " << frame;
             if (frame < 3) {
                 ASSERT_EQ(PositionOf(s, e[0]).y, 0.999f) << "frame " << frame;
             }
         },
         [](Scene& s, const auto& e) {
             EXPECT_GE(BoxOf(s, e[0]).min.y, kFloorTop);
             EXPECT_LT(BoxOf(s, e[0]).min.y, kFloorTop + 0.5f);
         },
         1, [](int, float scheduled) { return scheduled; },
         [](Scene& s, const auto& e, int frame) {
             if (frame == 3)
                 VelocityOf(s, e[0]).y = 4.0f;
         }},
        // A runner over 1x1 tiles whose tops differ by one rounding step, 6e-8.
        {"TileSeam",
         [](float, float) {
             std::vector<Body> bodies{Body{{0, 1, 0}, glm::vec3(1.0f), false, true, {3, 0, 0}}};
             for (int i = 0; i < 16; ++i)
                 bodies.push_back(StaticBox({static_cast<float>(i), i % 2 == 0 ? 0.0f : 6e-8f, 0}, glm::vec3(1.0f)));
             return bodies;
         },
         3.0f, [](Scene&, const auto&, int) {},
         [](Scene& s, const auto& e) {
             ASSERT_NE(BoxOf(s, e[1]).max.y, BoxOf(s, e[2]).max.y) << "the tiles' tops must differ";
             EXPECT_GT(PositionOf(s, e[0]).x, 8.5f);
             EXPECT_EQ(VelocityOf(s, e[0]).x, 3.0f);
             EXPECT_GE(BoxOf(s, e[0]).min.y, kFloorTop);
         }},
        // Two crates side by side whose faces overlap by an editor's rounding fall and land together.
        {"TwoBoxesSideBySide",
         [](float, float) { return std::vector<Body>{Body{{0, 3, 0}}, Body{{0.99999f, 3, 0}}, kFloor}; }, 3.0f,
         [](Scene& s, const auto& e, int frame) {
             ASSERT_EQ(PositionOf(s, e[0]).y, PositionOf(s, e[1]).y) << "frame " << frame;
         },
         [](Scene& s, const auto& e) {
             for (int i = 0; i < 2; ++i) {
                 EXPECT_GE(BoxOf(s, e[i]).min.y, kFloorTop);
                 EXPECT_LT(BoxOf(s, e[i]).min.y, kFloorTop + 0.5f);
             }
             EXPECT_EQ(PositionOf(s, e[0]).x, 0.0f);
             EXPECT_EQ(PositionOf(s, e[1]).x, 0.99999f);
         }},
    };
    return cases;
}

struct Param {
    StepCase step;
    Schedule schedule;
};
void PrintTo(const Param& p, std::ostream* out) { *out << p.step.name << " at " << p.schedule.name; }

std::vector<Param> Params()
{
    std::vector<Param> params;
    for (const StepCase& c : Cases())
        for (const Schedule& s : Schedules())
            params.push_back({c, s});
    return params;
}

class StepAtFrameTimes : public ::testing::TestWithParam<Param> {};

TEST_P(StepAtFrameTimes, Case)
{
    const StepCase& c = GetParam().step;
    const std::vector<float>& frameTimes = GetParam().schedule.frameTimes;
    for (int phase = 0; phase < c.phases; ++phase) {
        SCOPED_TRACE("start phase " + std::to_string(phase));
        Scene scene;
        std::vector<EntityHandle> entities;
        for (const Body& body :
             c.bodies(static_cast<float>(phase) / static_cast<float>(c.phases), frameTimes.front()))
            entities.push_back(Add(scene, body));
        PhysicsSystem::Stepper physics;
        float played = 0.0f;
        for (int frame = 0; played < c.seconds; ++frame) {
            if (c.beforeFrame)
                c.beforeFrame(scene, entities, frame);
            const float frameTime = c.frameTime(frame, frameTimes[static_cast<std::size_t>(frame) % frameTimes.size()]);
            physics.Step(scene, frameTime);
            played += frameTime;
            c.eachFrame(scene, entities, frame);
            if (HasFatalFailure())
                return;
        }
        if (c.check)
            c.check(scene, entities);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, StepAtFrameTimes, ::testing::ValuesIn(Params()),
                         [](const auto& info) { return info.param.step.name + "At" + info.param.schedule.name; });

} // namespace
