// The quick-save file: saving and loading generated crate scenes of 1,000 to 100,000 entities.

#include <filesystem>

#include <benchmark/benchmark.h>

#include "scene/SceneFile.h"
#include "support/CrateScene.h"
#include "support/TestSupport.h"

namespace {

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

BENCHMARK_MAIN();
