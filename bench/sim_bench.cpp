// Play-mode simulation: the physics step against the direct one and against the step that
// remade its whole grid every step, at three scene sizes; with contacts, also on a pile of bodies
// at the reset point; the scripts' raycasts; and the script dispatch against a reference that
// re-reads and recompiles every script for every entity and frame.

#include <cmath>
#include <cstdint>
#include <ctime>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include "bench/support/BenchTable.h"
#include "bench/support/RebuildingStep.h"
#include "bench/support/ReferenceDispatch.h"
#include "scene/Components.h"
#include "sim/Contacts.h"
#include "sim/EngineFunctions.h"
#include "sim/LuaPatterns.h"
#include "sim/PhysicsSystem.h"
#include "sim/ScriptEngine.h"
#include "sim/WorldQueries.h"
#include "support/TestSupport.h"
#include "support/CrateScene.h"
#include "tests/sim/ReferencePhysics.h"
#include "tests/sim/WholeMovePhysics.h"

namespace {

constexpr float kFrameTime = 1.0f / 60.0f;

// Four seconds of play, at every size: the crates' fall (cells crossed, bodies filed again) then
// their rest weigh the same in every figure, where a count of steps set by the time they take
// would see mostly the fall in a large scene and mostly the rest in a small one.
constexpr int kPlaySteps = 240;

// The crate scene of the given size, stepped by the engine and by the direct step that tests
// every moving body against every collider.
void BM_PhysicsStep(benchmark::State& state)
{
    Lmf::Scene scene;
    LmfTest::AddCrateScene(scene, static_cast<int>(state.range(0)));
    Lmf::PhysicsSystem::Stepper physics;
    for (auto _ : state)
        physics.Step(scene, kFrameTime);
}
BENCHMARK(BM_PhysicsStep)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(kPlaySteps)->Unit(benchmark::kMillisecond);

// The same scenes stepped as before the still colliders kept their grid.
void BM_RebuildingStep(benchmark::State& state)
{
    Lmf::Scene scene;
    LmfTest::AddCrateScene(scene, static_cast<int>(state.range(0)));
    LmfBench::RebuildingStepper physics;
    for (auto _ : state)
        physics.Step(scene, kFrameTime);
}
BENCHMARK(BM_RebuildingStep)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(kPlaySteps)->Unit(benchmark::kMillisecond);

// Sends every moving crate sideways, one way on even frames and back on odd ones, so the crates
// stay where they are while every move goes axis by axis.
void PushSideways(Lmf::Scene& scene, int frame)
{
    const float speed = frame % 2 == 0 ? 0.5f : -0.5f;
    scene.view<Lmf::RigidBodyComponent>().each([speed](Lmf::EntityHandle, Lmf::RigidBodyComponent& body) {
        if (!body.isStatic)
            body.velocity.x = speed;
    });
}

// Before and after per-axis moves and contacts, at 10,000 crates: the step with the whole-move
// rules it had before (on the same broad phase), against the step with contact tracking; range(0)
// is 1 when every moving crate is also pushed sideways.
struct WholeMoveStepper {
    Lmf::PhysicsSystem::BroadPhase broadPhase;
    std::vector<std::uint32_t> candidates;

    void Step(Lmf::Scene& scene)
    {
        broadPhase.Build(scene);
        LmfTest::WholeMoveBodies(
            scene, kFrameTime,
            [&](Lmf::EntityHandle self, const LmfTest::WholeMoveBox& moved) {
                broadPhase.Candidates({moved.min, moved.max}, candidates);
                for (const std::uint32_t slot : candidates) {
                    const Lmf::Box& other = broadPhase.BoxAt(slot);
                    if (broadPhase.EntityAt(slot) != self && LmfTest::WholeMoveOverlaps(moved, {other.min, other.max}))
                        return true;
                }
                return false;
            },
            [&](Lmf::EntityHandle self, const LmfTest::WholeMoveBox& box) { broadPhase.Moved(self, {box.min, box.max}); });
    }
};

struct TrackedStepper {
    Lmf::PhysicsSystem::Stepper physics;
    Lmf::ContactTracker contacts;

    void Step(Lmf::Scene& scene)
    {
        contacts.Update(scene, physics.Step(scene, kFrameTime, contacts.Neighbourhood()), kFrameTime);
    }
};

// Contacts are kept only for pairs with a scripted entity: range(1) 1 gives every crate a script,
// so every pair is kept as before scripts decided it.
void GiveEveryCrateAScript(Lmf::Scene& scene)
{
    for (const Lmf::EntityHandle e : scene.view<Lmf::BoxColliderComponent>().entities())
        scene.emplace<Lmf::ScriptComponent>(e, "assets/scripts/crate.lua");
}

template <typename Stepper>
void BM_CrateFieldStep(benchmark::State& state)
{
    Lmf::Scene scene;
    LmfTest::AddCrateScene(scene, 10000);
    if (state.range(1) == 1)
        GiveEveryCrateAScript(scene);
    Stepper stepper;
    int frame = 0;
    for (auto _ : state) {
        if (state.range(0) == 1)
            PushSideways(scene, frame++);
        stepper.Step(scene);
    }
}
void BM_WholeMoveStep(benchmark::State& state) { BM_CrateFieldStep<WholeMoveStepper>(state); }
BENCHMARK(BM_WholeMoveStep)->Args({0, 0})->Args({1, 0})->Unit(benchmark::kMillisecond);
void BM_StepWithContacts(benchmark::State& state) { BM_CrateFieldStep<TrackedStepper>(state); }
BENCHMARK(BM_StepWithContacts)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

// The crate field with two thousand of its crates fallen off the world and put back at the reset
// point, all inside each other; range(0) 1 gives one of them a script, as a player in the pile.
void BM_PileWithContacts(benchmark::State& state)
{
    Lmf::Scene scene;
    LmfTest::AddCrateScene(scene, 8000);
    for (int i = 0; i < 2000; ++i) {
        const Lmf::EntityHandle e = scene.create();
        scene.emplace<Lmf::TransformComponent>(e, Lmf::PhysicsSystem::kResetPosition);
        scene.emplace<Lmf::BoxColliderComponent>(e);
        scene.emplace<Lmf::RigidBodyComponent>(e);
        if (i == 0 && state.range(0) == 1)
            scene.emplace<Lmf::ScriptComponent>(e, "assets/scripts/player.lua");
    }
    TrackedStepper stepper;
    for (auto _ : state)
        stepper.Step(scene);
}
BENCHMARK(BM_PileWithContacts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The step with contact tracking, at 10,000 and 100,000 crates.
void BM_CratesWithContacts(benchmark::State& state)
{
    Lmf::Scene scene;
    LmfTest::AddCrateScene(scene, static_cast<int>(state.range(0)));
    TrackedStepper stepper;
    for (auto _ : state)
        stepper.Step(scene);
}
BENCHMARK(BM_CratesWithContacts)->Arg(10000)->Arg(100000)->Iterations(kPlaySteps)->Unit(benchmark::kMillisecond);

// 1,000 rays into 10,000 crates, as scripts cast them: half straight down from above the field
// (the ground under a player), half level through it. range(0) is 1 when every frame's colliders
// are filed afresh first, as the first query of a frame does.
void BM_Raycasts(benchmark::State& state)
{
    Lmf::Scene scene;
    LmfTest::AddCrateScene(scene, 10000);
    struct Ray {
        glm::vec3 origin;
        glm::vec3 direction;
    };
    std::vector<Ray> rays;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> across(-5.0f, 155.0f);
    std::uniform_real_distribution<float> turn(0.0f, 6.2831853f);
    for (int i = 0; i < 1000; ++i) {
        if (i % 2 == 0)
            rays.push_back({{across(random), 20.0f, across(random)}, {0.0f, -1.0f, 0.0f}});
        else
            rays.push_back({{across(random), 0.25f, across(random)}, {std::cos(turn(random)), 0.0f, std::sin(turn(random))}});
        rays.back().direction = glm::normalize(rays.back().direction);
    }
    Lmf::WorldQueries queries;
    int hits = 0;
    for (auto _ : state) {
        if (state.range(0) == 1)
            queries.Forget();
        for (const Ray& ray : rays)
            hits += queries.Raycast(scene, ray.origin, ray.direction, 1000.0f, Lmf::kEveryLayer).has_value() ? 1 : 0;
    }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_Raycasts)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

// The same two steps in turn, ten frames of one then ten of the other, on two copies of the
// scene, each timed by this thread's CPU clock: other processes on the shared machine then slow
// both alike, where the two benchmarks above, run one after the other, can meet very different
// loads (ten frames at a time, so that neither runs on caches the other has just filled with its
// own scene). A set number of frames, ten seconds of play, so that the crates' fall weighs the
// same on a busy machine; every crate of the tracked scene is scripted. By range(0): step with
// contacts / whole-move step.
double sideBySideRatios[2] = {0.0, 0.0};

void BM_StepsSideBySide(benchmark::State& state)
{
    constexpr int kFramesInTurn = 10;
    const bool pushed = state.range(0) == 1;
    Lmf::Scene wholeMoveScene;
    Lmf::Scene trackedScene;
    LmfTest::AddCrateScene(wholeMoveScene, 10000);
    LmfTest::AddCrateScene(trackedScene, 10000);
    GiveEveryCrateAScript(trackedScene); // so that every pair's contacts are kept
    WholeMoveStepper wholeMove;
    TrackedStepper tracked;
    double wholeMoveMs = 0.0;
    double trackedMs = 0.0;
    int frames = 0;
    const auto run = [&](auto& stepper, Lmf::Scene& scene) {
        const double start = ThreadCpuMs();
        for (int frame = frames; frame < frames + kFramesInTurn; ++frame) {
            if (pushed)
                PushSideways(scene, frame);
            stepper.Step(scene);
        }
        return ThreadCpuMs() - start;
    };
    for (auto _ : state) {
        wholeMoveMs += run(wholeMove, wholeMoveScene);
        trackedMs += run(tracked, trackedScene);
        frames += kFramesInTurn;
    }
    state.counters["whole-move ms"] = wholeMoveMs / frames;
    state.counters["with contacts ms"] = trackedMs / frames;
    sideBySideRatios[state.range(0)] = trackedMs / wholeMoveMs;
}
BENCHMARK(BM_StepsSideBySide)->Arg(0)->Arg(1)->Iterations(60)->Unit(benchmark::kMillisecond);

void BM_PhysicsStepReference(benchmark::State& state)
{
    Lmf::Scene scene;
    LmfTest::AddCrateScene(scene, static_cast<int>(state.range(0)));
    for (auto _ : state)
        LmfTest::ReferencePhysicsStep(scene, kFrameTime);
}
// Not at 100,000: one direct step there takes about 25 s.
BENCHMARK(BM_PhysicsStepReference)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A character controller of a few dozen lines, in five variants.
std::string ControllerScript(int variant)
{
    const std::string n = std::to_string(variant);
    return "-- controller " + n + R"(
local speed = 3.0 + )" + n + R"(
local bob = 0.25 * )" + n + R"(
state = state or { clock = 0, mode = "idle", jumps = 0 }

local function axis(positive, negative)
  local value = 0
  if IsKeyDown(positive) then value = value + 1 end
  if IsKeyDown(negative) then value = value - 1 end
  return value
end

local function normalised(x, z)
  local length = math.sqrt(x * x + z * z)
  if length > 0 then return x / length, z / length end
  return 0, 0
end

local modes = {
  idle = function(t) return 0 end,
  walk = function(t) return math.sin(t * 6.0) * bob end,
  jump = function(t) return math.max(0, math.sin(t * 3.0)) end,
}

function OnUpdate(dt, x, y, z)
  state.clock = state.clock + dt
  local mx, mz = normalised(axis("D", "A"), axis("S", "W"))
  if IsKeyDown("SPACE") and state.mode ~= "jump" then
    state.mode = "jump"
    state.jumps = state.jumps + 1
    PlayAnim("Jump")
  elseif mx ~= 0 or mz ~= 0 then
    state.mode = "walk"
  else
    state.mode = "idle"
  end
  local lift = modes[state.mode](state.clock)
  return x + mx * speed * dt, y + lift * dt, z + mz * speed * dt
end
)";
}

struct ScriptScene {
    LmfTest::TempDir dir;
    Lmf::Scene scene;

    ScriptScene()
    {
        std::vector<std::string> paths;
        for (int i = 0; i < 5; ++i)
            paths.push_back(dir.Write("controller" + std::to_string(i) + ".lua", ControllerScript(i)).string());
        for (int i = 0; i < 200; ++i) {
            const Lmf::EntityHandle e = scene.create();
            scene.emplace<Lmf::TransformComponent>(e, glm::vec3(static_cast<float>(i), 0.0f, 0.0f));
            scene.emplace<Lmf::ScriptComponent>(e, paths[i % 5], true);
        }
    }
};

void BM_ScriptsCached(benchmark::State& state)
{
    ScriptScene scripts;
    Lmf::ScriptEngine engine;
    for (auto _ : state)
        engine.Update(scripts.scene, kFrameTime, {});
}
BENCHMARK(BM_ScriptsCached)->Unit(benchmark::kMicrosecond);

void BM_ScriptsRecompiled(benchmark::State& state)
{
    ScriptScene scripts;
    // Without the chunk cache: every entity loads its file anew.
    LmfBench::ReferenceDispatch reference;
    lua_State* lua = reference.State();
    for (auto _ : state)
        reference.Update(scripts.scene, kFrameTime,
                         [lua](const std::string& path) { return luaL_loadfilex(lua, path.c_str(), nullptr); });
}
BENCHMARK(BM_ScriptsRecompiled)->Unit(benchmark::kMicrosecond);

// Ordinary pattern work (a log line split into fields, words counted, spaces squeezed) through
// the standard library's matcher (0) and the engine's bounded one (1), both timed by a budget.
void BM_Patterns(benchmark::State& state)
{
    lua_State* lua = luaL_newstate();
    luaL_openlibs(lua);
    if (state.range(0) == 1)
        Lmf::OpenBoundedPatterns(lua);
    Lmf::ScriptBudget budget;
    Lmf::AttachScriptBudget(lua, budget);
    luaL_loadstring(lua, R"lua(
        local line = "2025-05-06 12:34:56 [player] jumped   over  the crate at x=12.5 y=3 z=-7.25"
        local found = 0
        for i = 1, 200 do
            local date, time, who, rest = line:match("^(%d+%-%d+%-%d+) (%d+:%d+:%d+) %[(%w+)%] (.*)$")
            for key, value in rest:gmatch("(%a)=(%-?[%d%.]+)") do found = found + #key end
            found = found + select(2, line:gsub("%s+", " ")) + (line:find("crate", 1, true) or 0)
            found = found + (line:find("%f[%a]over%f[%A]") or 0)
        end
        return found)lua");
    const int chunk = lua_gettop(lua);
    for (auto _ : state) {
        lua_pushvalue(lua, chunk);
        if (Lmf::CallWithinBudget(lua, 0, 1) != LUA_OK)
            state.SkipWithError(lua_tostring(lua, -1));
        lua_pop(lua, 1);
    }
    lua_close(lua);
}
BENCHMARK(BM_Patterns)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    LmfBench::Table table(argv[0]);
    table.Run(argc, argv);
    for (const std::string bodies : {"1000", "10000"})
        table.AddRatio(bodies + " bodies: direct step / physics step", "BM_PhysicsStepReference/" + bodies,
                       "BM_PhysicsStep/" + bodies);
    for (const std::string bodies : {"1000", "10000", "100000"})
        table.AddRatio(bodies + " crates: step remaking its whole grid / physics step", "BM_RebuildingStep/" + bodies,
                       "BM_PhysicsStep/" + bodies);
    // How each grows past 10,000 crates; the physics step's goal is at most 12.
    for (const auto& [what, benchmark] : {std::pair{"step remaking its whole grid", "BM_RebuildingStep"},
                                          std::pair{"physics step", "BM_PhysicsStep"},
                                          std::pair{"step with contacts", "BM_CratesWithContacts"}})
        table.AddRatio(std::string(what) + ", 100000 crates / 10000", std::string(benchmark) + "/100000",
                       std::string(benchmark) + "/10000");
    table.AddRatio("10000 crates falling: step with contacts / whole-move step", "BM_StepWithContacts/0/0",
                   "BM_WholeMoveStep/0/0");
    table.AddRatio("10000 crates pushed sideways: step with contacts / whole-move step", "BM_StepWithContacts/1/0",
                   "BM_WholeMoveStep/1/0");
    table.AddRatio("10000 scripted crates falling: step with contacts / whole-move step", "BM_StepWithContacts/0/1",
                   "BM_WholeMoveStep/0/0");
    table.AddRatio("10000 scripted crates pushed sideways: step with contacts / whole-move step",
                   "BM_StepWithContacts/1/1", "BM_WholeMoveStep/1/0");
    table.AddRatio("2000 crates piled at the reset point, one scripted: step with contacts / whole-move step",
                   "BM_PileWithContacts/1", "BM_WholeMoveStep/0/0");
    const char* sideBySide[2] = {"10000 crates falling, in turn: step with contacts / whole-move step",
                                 "10000 crates pushed sideways, in turn: step with contacts / whole-move step"};
    for (int pushed = 0; pushed < 2; ++pushed)
        if (sideBySideRatios[pushed] > 0.0)
            table.AddFigure(sideBySide[pushed], sideBySideRatios[pushed], "x");
    table.AddRatio("200 entities, 5 scripts: recompiled / cached", "BM_ScriptsRecompiled", "BM_ScriptsCached");
    table.AddRatio("find, match, gmatch, gsub on a log line: bounded / stock", "BM_Patterns/1", "BM_Patterns/0");
    table.Print();
    return 0;
}
