// Undo history on a 10,000-entity scene: recording one field edit, undoing it, deleting an
// entity and bringing it back, and the memory 100 recorded edits hold (a whole-scene copy per
// step is printed beside it for scale), and 100 recorded loads under the history's byte cap.

#include <malloc.h>

#include <cstdio>

#include <benchmark/benchmark.h>

#include "bench/support/BenchTable.h"
#include "editor/EditCommands.h"
#include "editor/StepBytes.h"
#include "support/CrateScene.h"

namespace {

using namespace Lmf;

constexpr int kEntities = 10000;

struct BenchWorld {
    Scene scene;
    EnvironmentSettings environment;
    EditorState state;
    EntityHandle target = kNullEntity;

    BenchWorld()
    {
        LmfTest::AddCrateScene(scene, kEntities);
        target = scene.view<TagComponent>().entities()[kEntities / 2];
        state.selectedEntity = target;
    }
    void EditField(float value)
    {
        CommandEditEntity(state, scene, target, "Move",
                          [&] { scene.get<TransformComponent>(target).position.y = value; });
    }
};

void BM_RecordFieldEdit(benchmark::State& state)
{
    BenchWorld world;
    float value = 0.0f;
    for (auto _ : state)
        world.EditField(value += 1.0f);
}
BENCHMARK(BM_RecordFieldEdit)->Unit(benchmark::kMicrosecond);

void BM_RecordAndUndoFieldEdit(benchmark::State& state)
{
    BenchWorld world;
    float value = 0.0f;
    for (auto _ : state) {
        world.EditField(value += 1.0f);
        world.state.Undo(world.scene, world.environment);
    }
}
BENCHMARK(BM_RecordAndUndoFieldEdit)->Unit(benchmark::kMicrosecond);

// Deleting keeps the order of the other 10,000, so it shifts them; undo shifts them back.
void BM_DeleteAndUndo(benchmark::State& state)
{
    BenchWorld world;
    for (auto _ : state) {
        CommandDelete(world.state, world.scene, world.target);
        world.state.Undo(world.scene, world.environment);
    }
}
BENCHMARK(BM_DeleteAndUndo)->Unit(benchmark::kMicrosecond);

std::size_t HeapInUse() { return mallinfo2().uordblks; }

// One recorded load of the scene, its estimate against the heap it takes, and what 100 loads
// hold under the byte cap (404 MiB before there was one).
void AddLoadFigures(LmfBench::Table& table)
{
    BenchWorld world;
    const auto recordLoad = [&world] {
        world.state.Record(SceneReplaced(world.scene, world.environment, world.state.Focus(), "Load"));
    };
    std::size_t before = HeapInUse();
    EditStep step = SceneReplaced(world.scene, world.environment, world.state.Focus(), "Load");
    const std::size_t measured = HeapInUse() - before;
    table.AddFigure("one load step's estimate / its heap, 10,000 entities",
                    static_cast<double>(EstimatedBytes(step)) / static_cast<double>(measured), "ratio");
    before = HeapInUse();
    for (int i = 0; i < 100; ++i)
        recordLoad();
    const std::size_t held = HeapInUse() - before;
    std::printf("100 loads of %d entities: the history keeps %zu steps in %.1f MiB (cap %zu MiB)\n", kEntities,
                world.state.history.UndoCount(), static_cast<double>(held) / (1024.0 * 1024.0),
                History::kKeptBytes >> 20);
    table.AddFigure("history of 100 loads, 10,000 entities", static_cast<double>(held) / (1024.0 * 1024.0), "MiB");
}

} // namespace

int main(int argc, char** argv)
{
    LmfBench::Table table(argv[0]);
    table.Run(argc, argv);

    BenchWorld world;
    const std::size_t before = HeapInUse();
    for (int i = 0; i < 100; ++i)
        world.EditField(static_cast<float>(i));
    const std::size_t history = HeapInUse() - before;
    const std::size_t beforeCopy = HeapInUse();
    const Scene copy = world.scene.clone();
    const std::size_t wholeScene = HeapInUse() - beforeCopy;
    std::printf("%d entities: history after 100 field edits holds %.1f KiB (%zu steps); "
                "one whole-scene copy would hold %.1f MiB\n",
                kEntities, static_cast<double>(history) / 1024.0, world.state.history.UndoCount(),
                static_cast<double>(wholeScene) / (1024.0 * 1024.0));
    table.AddFigure("history of 100 field edits, 10,000 entities", static_cast<double>(history) / 1024.0, "KiB");
    table.AddFigure("one whole-scene copy, 10,000 entities", static_cast<double>(wholeScene) / (1024.0 * 1024.0),
                    "MiB");
    AddLoadFigures(table);
    table.Print();
    return 0;
}
