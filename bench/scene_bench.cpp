// The quick-save file: saving and loading the crate scene at 1,000, 10,000 and 100,000 entities,
// and the loader's quick JSON reader against the library's own parser on the largest file.

#include <cstddef>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "bench/support/BenchTable.h"
#include "scene/PlainJson.h"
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

// Counts the events of a parse and keeps nothing, so only the parsing is timed.
struct CountingSax {
    std::size_t events = 0;
    bool Count() { return ++events != 0; }
    bool null() { return Count(); }
    bool boolean(bool) { return Count(); }
    bool number_integer(nlohmann::json::number_integer_t) { return Count(); }
    bool number_unsigned(nlohmann::json::number_unsigned_t) { return Count(); }
    bool number_float(nlohmann::json::number_float_t, const std::string&) { return Count(); }
    bool string(std::string&) { return Count(); }
    bool binary(nlohmann::json::binary_t&) { return Count(); }
    bool start_object(std::size_t) { return Count(); }
    bool key(std::string&) { return Count(); }
    bool end_object() { return Count(); }
    bool start_array(std::size_t) { return Count(); }
    bool end_array() { return Count(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception&) { return false; }
};

std::string CrateSceneText(int count)
{
    Lmf::Scene scene;
    LmfTest::AddCrateScene(scene, count);
    std::string text;
    if (!Lmf::SaveSceneText(scene, text).ok)
        text.clear();
    return text;
}

// The parse alone, through the loader's quick reader.
void BM_ParseQuickReader(benchmark::State& state)
{
    const std::string text = CrateSceneText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CountingSax sax;
        if (!Lmf::PlainJsonReader(text, sax).Read())
            state.SkipWithError("the quick reader gave up");
        benchmark::DoNotOptimize(sax.events);
    }
}
BENCHMARK(BM_ParseQuickReader)->Arg(100000)->Unit(benchmark::kMillisecond);

// The parse alone, through the library's public SAX interface.
void BM_ParseLibrarySax(benchmark::State& state)
{
    const std::string text = CrateSceneText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CountingSax sax;
        if (!nlohmann::json::sax_parse(text, &sax))
            state.SkipWithError("the library's parse failed");
        benchmark::DoNotOptimize(sax.events);
    }
}
BENCHMARK(BM_ParseLibrarySax)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    LmfBench::Table table(argv[0]);
    table.Run(argc, argv);
    table.AddRatio("100,000 entities: library SAX parse / quick reader", "BM_ParseLibrarySax/100000",
                   "BM_ParseQuickReader/100000");
    table.AddRatio("100,000 entities: quick reader / whole load", "BM_ParseQuickReader/100000", "BM_SceneLoad/100000");
    table.AddRatio("100,000 entities: library SAX parse / whole load", "BM_ParseLibrarySax/100000",
                   "BM_SceneLoad/100000");
    table.Print();
    return 0;
}
