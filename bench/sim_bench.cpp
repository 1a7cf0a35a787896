// Play-mode simulation: the physics step against the direct one at three scene sizes, and the
// script dispatch against a reference that re-reads and recompiles every script for every entity
// and frame.

#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include "bench/support/BenchTable.h"
#include "bench/support/ReferenceDispatch.h"
#include "scene/Components.h"
#include "sim/PhysicsSystem.h"
#include "sim/ScriptEngine.h"
#include "support/TestSupport.h"
#include "support/CrateScene.h"
#include "tests/sim/ReferencePhysics.h"

namespace {

constexpr float kFrameTime = 1.0f / 60.0f;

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
BENCHMARK(BM_PhysicsStep)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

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

} // namespace

int main(int argc, char** argv)
{
    LmfBench::Table table(argv[0]);
    table.Run(argc, argv);
    for (const std::string bodies : {"1000", "10000"})
        table.AddRatio(bodies + " bodies: direct step / physics step", "BM_PhysicsStepReference/" + bodies,
                       "BM_PhysicsStep/" + bodies);
    table.AddRatio("200 entities, 5 scripts: recompiled / cached", "BM_ScriptsRecompiled", "BM_ScriptsCached");
    table.Print();
    return 0;
}
