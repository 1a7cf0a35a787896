// The asset browser's share of a UI frame (begin, the panel, end; no GL) on a folder of 50 images
// and on one of 5,000, and the whole editor UI frame over the big folder beside the small one. A
// folder a hundred times larger should cost the panel about the same: it is listed once, only the
// rows in sight are laid out and only their thumbnails decoded, a few a frame and each once, so
// the ratio rows stay near 1.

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

// A PNG of one blue pixel, whole: each tile in sight decodes it once for its thumbnail.
constexpr char kPixelPng[] = "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01"
                             "\x00\x00\x00\x01\x08\x02\x00\x00\x00\x90\x77\x53\xde\x00\x00\x00\x0c\x49\x44\x41"
                             "\x54\x78\x9c\x63\xd0\x88\x3a\x01\x00\x01\xf8\x01\x4b\x29\xcf\xd7\x5e\x00\x00\x00"
                             "\x00\x49\x45\x4e\x44\xae\x42\x60\x82";

// A working folder whose assets/ holds files images and a few folders.
struct AssetFolder : LmfTest::CurrentTempDir {
    explicit AssetFolder(int files)
    {
        const std::string png(kPixelPng, sizeof kPixelPng - 1);
        for (int i = 0; i < files; ++i)
            Write("assets/file " + std::to_string(i) + ".png", png);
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
