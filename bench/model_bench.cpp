// Skeletal animation update (engine against the direct walk) and model import time.
// Run under xvfb-run: the import benchmark uploads to a hidden GL window.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>

#include "bench/support/BenchTable.h"
#include "model/Model.h"
#include "support/TestSupport.h"
#include "tests/model/ReferenceAnimation.h"

namespace {

constexpr int kFramesPerAnimation = 240;

// Plays every animation of the file in turn, 4 s each (longer than any of them, so each wraps), a
// 60 Hz frame per update.
template <typename Animated>
void PlayEveryAnimation(benchmark::State& state, Animated& model, int animations)
{
    Lmf::MeshComponent mesh;
    mesh.playing = true;
    int frame = 0;
    for (auto _ : state) {
        // Frame 250 of a file with 3 animations plays index 1 at 10 / 60 = 0.167 s. The remainder
        // needs animations above 0, which BM_Update checks before calling.
        mesh.animationIndex = (frame / kFramesPerAnimation) % animations;
        mesh.time = static_cast<float>(frame % kFramesPerAnimation) / 60.0f;
        model.UpdateAnimation(mesh);
        // The palette is read by nothing else here, so this keeps the compiler from dropping the
        // work being timed.
        benchmark::DoNotOptimize(model.Palette().data());
        ++frame;
    }
}

// Loading happens before the timed loop, so only the updates are measured. The engine's model is
// loaded for the direct walk as well, because its names give the animation count that both runs
// share; the two therefore step through the same indices and times.
void BM_Update(benchmark::State& state, const std::string& path, bool directWalk)
{
    Lmf::Model model(path, Lmf::GpuUpload::Later);
    const int animations = static_cast<int>(model.AnimationNames().size());
    if (animations == 0) {
        state.SkipWithError("no animations");
        return;
    }
    if (directWalk) {
        LmfTest::ReferenceModel reference(path);
        PlayEveryAnimation(state, reference, animations);
    } else {
        PlayEveryAnimation(state, model, animations);
    }
}

// The model is built and destroyed within each iteration, so the time covers its release as well
// as the import.
void BM_Import(benchmark::State& state, const std::string& path, Lmf::GpuUpload upload)
{
    for (auto _ : state) {
        Lmf::Model model(path, upload);
        benchmark::DoNotOptimize(model.Imported());
    }
}

// Wall time of the assimp command-line tool reading the same file, for scale.
double AssimpInfoMilliseconds(const std::string& path, int runs)
{
    // The quotes keep a path with spaces as one argument, and the tool's own output is discarded
    // so that it does not mix with the results.
    const std::string command = "assimp info '" + path + "' > /dev/null 2>&1";
    const auto start = std::chrono::steady_clock::now();
    // One failed run, such as when the tool is not installed, gives up with -1, which main takes
    // as no figure to add. Otherwise the result is the mean over the runs, shell and process start
    // included.
    for (int i = 0; i < runs; ++i)
        if (std::system(command.c_str()) != 0)
            return -1.0;
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / runs;
}

} // namespace

int main(int argc, char** argv)
{
    const auto assets = LmfTest::SharedAssetsDir();
    if (!assets) {
        std::printf("../shared/assets not found: nothing to measure\n");
        return 0;
    }
    const std::vector<std::string> files{"robot.glb", "greenman.glb"};
    for (const std::string& file : files) {
        const std::string path = (*assets / file).string();
        benchmark::RegisterBenchmark(("Update/engine/" + file).c_str(), BM_Update, path, false);
        benchmark::RegisterBenchmark(("Update/reference/" + file).c_str(), BM_Update, path, true);
    }
    const std::string robot = (*assets / "robot.glb").string();
    benchmark::RegisterBenchmark("Import/cpu/robot.glb", BM_Import, robot, Lmf::GpuUpload::Later)
        ->Unit(benchmark::kMillisecond);
    // The window stays open until after the benchmarks have run, since the import with upload
    // needs its GL context. Without a window that benchmark is not registered, while the others
    // still run.
    GLFWwindow* window = LmfTest::OpenHiddenWindow(64, 64, "model_bench");
    if (window)
        benchmark::RegisterBenchmark("Import/cpu+upload/robot.glb", BM_Import, robot, Lmf::GpuUpload::Now)
            ->Unit(benchmark::kMillisecond);
    else
        std::printf("no GL context (run under xvfb-run): import with upload not measured\n");

    LmfBench::Table table(argv[0]);
    table.Run(argc, argv);
    // These names must match the registered ones exactly. The direct walk is the first of the
    // pair, so a ratio above 1 means the engine is faster.
    for (const std::string& file : files)
        table.AddRatio(file + ": direct walk / engine", "Update/reference/" + file, "Update/engine/" + file);
    const double assimpInfo = AssimpInfoMilliseconds(robot, 5);
    if (assimpInfo >= 0.0)
        table.AddFigure("assimp info robot.glb (process start included)", assimpInfo, "ms wall");
    table.Print();
    if (window)
        glfwDestroyWindow(window);
    return 0;
}
