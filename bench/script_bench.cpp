// Script dispatch per frame: 1,000 entities sharing one small script, against the dispatch that
// reads the file again before every entity; the same with the per-entity functions games use;
// "Find" in a small and a large scene; and 10,000 entities, the figure to set beside Godot 3.

#include <algorithm>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/support/BenchTable.h"
#include "bench/support/ReferenceDispatch.h"
#include "scene/Components.h"
#include "sim/ChunkCache.h"
#include "sim/InputActions.h"
#include "sim/ScriptEngine.h"
#include "support/TestSupport.h"

namespace {

constexpr float kFrameTime = 1.0f / 60.0f;

constexpr char kPlainScript[] = "function OnUpdate(dt, x, y, z) return x + dt, y, z end";

// Keeps a count in self, moves through the handle, sets the body's velocity, finds the manager
// and draws a text: what a game's entity does each frame.
constexpr char kGameScript[] = R"(
function OnUpdate(dt, x, y, z, self)
  self.clock = (self.clock or 0) + dt
  local px, py, pz = self:GetPosition()
  self:SetPosition(px + dt, py, pz)
  self:SetVelocity(0, 0, 1)
  local manager = Find("Manager")
  DrawText("score", 0.5, 0.1)
  return x, y, z
end
)";

struct ScriptScene {
    LmfTest::TempDir dir;
    Lmf::Scene scene;

    // scripted entities running source, among others tagged "Crate" up to total, and a "Manager".
    ScriptScene(const char* source, int scripted, int total = 0)
    {
        const std::string path = dir.Write("shared.lua", source).string();
        const Lmf::EntityHandle manager = scene.create();
        scene.emplace<Lmf::TagComponent>(manager, "Manager");
        for (int i = 0; i < std::max(scripted, total); ++i) {
            const Lmf::EntityHandle e = scene.create();
            scene.emplace<Lmf::TagComponent>(e, "Crate " + std::to_string(i));
            scene.emplace<Lmf::TransformComponent>(e, glm::vec3(static_cast<float>(i), 0.0f, 0.0f));
            scene.emplace<Lmf::RigidBodyComponent>(e);
            if (i < scripted)
                scene.emplace<Lmf::ScriptComponent>(e, path, true);
        }
    }
};

void BM_SharedScriptReadPerEntity(benchmark::State& state)
{
    ScriptScene scripts(kPlainScript, static_cast<int>(state.range(0)));
    // The dispatch as it was before files were read once per frame: every entity reads its
    // file again (compiling only when its bytes changed).
    LmfBench::ReferenceDispatch reference;
    Lmf::ChunkCache chunks(reference.State());
    for (auto _ : state)
        reference.Update(scripts.scene, kFrameTime, [&chunks](const std::string& path) {
            chunks.BeginFrame();
            return chunks.Load(path);
        });
}
BENCHMARK(BM_SharedScriptReadPerEntity)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_SharedScript(benchmark::State& state)
{
    ScriptScene scripts(kPlainScript, static_cast<int>(state.range(0)));
    Lmf::ScriptEngine engine;
    for (auto _ : state)
        engine.Update(scripts.scene, kFrameTime, {});
}
BENCHMARK(BM_SharedScript)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_SharedGameScript(benchmark::State& state)
{
    ScriptScene scripts(kGameScript, static_cast<int>(state.range(0)));
    Lmf::ScriptEngine engine;
    for (auto _ : state)
        engine.Update(scripts.scene, kFrameTime, {});
}
BENCHMARK(BM_SharedGameScript)->Arg(1000)->Unit(benchmark::kMillisecond);

// Three calls of the pad and action functions against three of SetPosition, each entity a frame.
constexpr char kInputCalls[] = R"(
function OnUpdate(dt, x, y, z, self)
  local jump = IsActionDown("jump")
  local vx = GetAxis("LEFT_X")
  local fire = IsButtonPressed("A")
  return x, y, z
end
)";
constexpr char kSetPositionCalls[] = R"(
function OnUpdate(dt, x, y, z, self)
  self:SetPosition(x, y, z)
  self:SetPosition(x, y, z)
  self:SetPosition(x, y, z)
  return x, y, z
end
)";

void BM_SharedCallsScript(benchmark::State& state)
{
    ScriptScene scripts(state.range(0) == 0 ? kInputCalls : kSetPositionCalls, 1000);
    Lmf::ScriptEngine engine;
    Lmf::ActionMap actions;
    std::string error;
    Lmf::ParseActionMap(R"({"jump": ["SPACE", "PAD_A"]})", actions, error);
    engine.UseActions(actions);
    const Lmf::ScriptInput input{[](std::string_view) { return false; }, [](std::string_view) { return false; }};
    for (auto _ : state)
        engine.Update(scripts.scene, kFrameTime, input);
}
BENCHMARK(BM_SharedCallsScript)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// 100 entities each calling Find once a frame, in scenes of 100 and 10,000 tagged entities.
void BM_FindInScene(benchmark::State& state)
{
    ScriptScene scripts("function OnUpdate(dt, x, y, z) local m = Find('Manager') return x, y, z end", 100,
                        static_cast<int>(state.range(0)));
    Lmf::ScriptEngine engine;
    for (auto _ : state)
        engine.Update(scripts.scene, kFrameTime, {});
}
BENCHMARK(BM_FindInScene)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    LmfBench::Table table(argv[0]);
    table.Run(argc, argv);
    table.AddRatio("1000 entities, one script: read per entity / read per frame", "BM_SharedScriptReadPerEntity/1000",
                   "BM_SharedScript/1000");
    table.AddRatio("1000 entities: with self, Get/SetPosition, SetVelocity, Find, DrawText / plain",
                   "BM_SharedGameScript/1000", "BM_SharedScript/1000");
    // The game script's budget is 1.5 times the plain script's 8-times-faster goal: this row at least 8 / 1.5.
    table.AddRatio("1000 entities: read per entity, plain / read per frame, game script",
                   "BM_SharedScriptReadPerEntity/1000", "BM_SharedGameScript/1000");
    table.AddRatio("1000 entities: IsActionDown, GetAxis, IsButtonPressed / three SetPosition", "BM_SharedCallsScript/0",
                   "BM_SharedCallsScript/1");
    table.AddRatio("100 Finds a frame: 10000-entity scene / 100-entity scene", "BM_FindInScene/10000",
                   "BM_FindInScene/100");
    table.Print();
    return 0;
}
