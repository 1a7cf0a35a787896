// The quick-save file: saving and loading the crate scene at 1,000, 10,000 and 100,000 entities.

#include <filesystem>

#include <benchmark/benchmark.h>

#include "bench/support/BenchTable.h"
#include "scene/SceneFile.h"
#include "support/CrateScene.h"
#include "support/TestSupport.h"

namespace {

// Each save is written, flushed to the disk and renamed over the previous one, as Ctrl+S does.
void BM_SceneSave(benchmark::State& state)
{
    Lmf::Scene scene;
    LmfTest::AddCrateScene(scene, static_cast<int>(state.range(0)));
    LmfTest::TempDir dir;
    const std::string file = (dir.path() / "QuickSave.json").string();
    for (auto _ : state)
        if (!Lmf::SaveScene(scene, file).ok)
            state.SkipWithError("the save failed");
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
}
BENCHMARK(BM_SceneSave)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Each load replaces a scene of the same size, as Ctrl+L over a loaded scene does.
void BM_SceneLoad(benchmark::State& state)
{
    LmfTest::TempDir dir;
    const std::string file = (dir.path() / "QuickSave.json").string();
    {
        Lmf::Scene generated;
        LmfTest::AddCrateScene(generated, static_cast<int>(state.range(0)));
        if (!Lmf::SaveScene(generated, file).ok)
            state.SkipWithError("the save failed");
    }
    Lmf::Scene scene;
    for (auto _ : state)
        if (!Lmf::LoadScene(scene, file).ok)
            state.SkipWithError("the load failed");
}
BENCHMARK(BM_SceneLoad)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    LmfBench::Table table(argv[0]);
    table.Run(argc, argv);
    table.Print();
    return 0;
}
