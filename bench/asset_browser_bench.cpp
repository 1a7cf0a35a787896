// The asset browser's share of a UI frame (begin, the panel, end; no GL) on a folder of 50 files
// and on one of 5,000, and the whole editor UI frame over the big folder beside the small one. A
// folder a hundred times larger should cost the panel about the same: it is listed once and only the
// rows in sight are laid out, so the ratio rows stay near 1.

#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>
#include <imgui.h>

#include "bench/support/BenchTable.h"
#include "bench/support/EditorUiWorld.h"
#include "editor/Panels.h"
#include "support/TestSupport.h"

namespace {

using namespace Lmf;
namespace fs = std::filesystem;

// A working folder whose assets/ holds files files and a few folders.
struct AssetFolder : LmfTest::CurrentTempDir {
    explicit AssetFolder(int files)
    {
        for (int i = 0; i < files; ++i)
            Write("assets/file " + std::to_string(i) + ".png", "x");
        for (const char* folder : {"models", "scenes", "textures"})
            fs::create_directories(path() / "assets" / folder);
    }
};

struct UiWorld : LmfBench::EditorUiWorld {
    UiWorld() { Frame(); }
    // The asset browser alone.
    void BrowserFrame()
    {
        ImGui::NewFrame();
        DrawAssetBrowser(state, true);
        ImGui::Render();
    }
};

void RunFrames(benchmark::State& state, void (UiWorld::*frame)())
{
    const AssetFolder folder(static_cast<int>(state.range(0)));
    UiWorld world;
    for (auto _ : state)
        (world.*frame)();
}

void BM_AssetBrowserFrame(benchmark::State& state) { RunFrames(state, &UiWorld::BrowserFrame); }
BENCHMARK(BM_AssetBrowserFrame)->Arg(50)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_EditorUiFrame(benchmark::State& state) { RunFrames(state, &UiWorld::Frame); }
BENCHMARK(BM_EditorUiFrame)->Arg(50)->Arg(5000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    LmfBench::Table table(argv[0]);
    table.Run(argc, argv);
    table.AddRatio("asset browser frame, 5,000 files / 50", "BM_AssetBrowserFrame/5000", "BM_AssetBrowserFrame/50");
    table.AddRatio("editor UI frame, 5,000 files / 50", "BM_EditorUiFrame/5000", "BM_EditorUiFrame/50");
    table.Print();
    return 0;
}
