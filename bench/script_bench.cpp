// Script dispatch per frame: 1,000 entities sharing one small script, against the dispatch that
// reads the file again before every entity; the same with the per-entity functions games use;
// "Find" in a small and a large scene; 10,000 entities, the figure to set beside Godot 3; and
// the game script with ten more calls of one function each, against ten more SetPosition calls.

#include <algorithm>
#include <cstdlib>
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

// Ten calls a frame of one function, added to the game script, for each entity.
struct AddedCall {
    const char* name;
    const char* code; // runs in OnUpdate(dt, x, y, z, self)
};

constexpr AddedCall kAddedCalls[] = {
    {"SetPosition", "self:SetPosition(px, py, pz)"},
    {"LookAt", "self:LookAt(0, 0, 0)"},
    {"GetForward", "local fx, fy, fz = self:GetForward()"},
    {"params", "local speed = self.params.speed"},
    {"After+Cancel", "After(1, Noop):Cancel()"},
    {"SaveData", "SaveData('bench', 42)"},
    {"LoadData", "local saved = LoadData('bench')"},
    {"IsActionDown", "local jump = IsActionDown('jump')"},
    {"GetAxis", "local vx = GetAxis('LEFT_X')"},
    {"IsButtonPressed", "local fire = IsButtonPressed('A')"},
};

std::string WithAddedCall(const AddedCall& call)
{
    std::string source = kGameScript;
    source.insert(source.find("  return x, y, z"), std::string("  for i = 1, 10 do ") + call.code + " end\n");
    return "function Noop() end\n" + source;
}

void BM_GameScriptAddedCall(benchmark::State& state)
{
    const AddedCall& call = kAddedCalls[state.range(0)];
    state.SetLabel(call.name);
    const std::string source = WithAddedCall(call);
    ScriptScene scripts(source.c_str(), 1000);
    scripts.scene.view<Lmf::ScriptComponent>().each(
        [](Lmf::EntityHandle, Lmf::ScriptComponent& script) { script.params = {{"speed", 2.0f}}; });
    setenv("XDG_DATA_HOME", scripts.dir.path().c_str(), 1); // saved data stays in the bench's folder
    Lmf::ScriptEngine engine;
    Lmf::ActionMap actions;
    std::string error;
    Lmf::ParseActionMap(R"({"jump": ["SPACE", "PAD_A"]})", actions, error);
    engine.UseActions(actions);
    const Lmf::ScriptInput input{[](std::string_view) { return false; }, [](std::string_view) { return false; }};
    for (auto _ : state)
        engine.Update(scripts.scene, kFrameTime, input);
}
BENCHMARK(BM_GameScriptAddedCall)->DenseRange(0, std::size(kAddedCalls) - 1)->Unit(benchmark::kMillisecond);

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
    // A new function costs no more than SetPosition: each of these rows at most 1.
    for (std::size_t i = 1; i < std::size(kAddedCalls); ++i)
        table.AddRatio(std::string("1000 game scripts, 10 more calls each: ") + kAddedCalls[i].name + " / SetPosition",
                       "BM_GameScriptAddedCall/" + std::to_string(i), "BM_GameScriptAddedCall/0");
    table.AddRatio("100 Finds a frame: 10000-entity scene / 100-entity scene", "BM_FindInScene/10000",
                   "BM_FindInScene/100");
    table.Print();
    return 0;
}
