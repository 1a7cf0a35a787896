// A script printing 10,000 lines in one frame: written to standard output alone, and through
// PrintLine, which also keeps them for the "Console" panel. Standard output goes to /dev/null
// while measuring, as when nobody reads it; then the panel's draw with a full buffer.

#include <cstdio>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <imgui.h>
#include <unistd.h>

#include "editor/Panels.h"
#include "scene/ConsoleLog.h"

namespace {

constexpr int kLinesPerFrame = 10000;

// Points standard output at /dev/null while alive.
class DiscardedStdout {
public:
    DiscardedStdout()
    {
        std::fflush(stdout);
        saved = dup(STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        close(null);
    }
    ~DiscardedStdout()
    {
        std::fflush(stdout);
        dup2(saved, STDOUT_FILENO);
        close(saved);
    }
    DiscardedStdout(const DiscardedStdout&) = delete;
    DiscardedStdout& operator=(const DiscardedStdout&) = delete;

private:
    int saved = -1;
};

// Lines as a script prints them, each a little different.
std::vector<std::string> ScriptLines()
{
    std::vector<std::string> lines;
    for (int i = 0; i < kLinesPerFrame; ++i)
        lines.push_back("[LUA] enemy " + std::to_string(i) + " at x = " + std::to_string(i * 0.25) + ", z = 3.5");
    return lines;
}

// Exactly what the engine wrote before the console existed: the text, a line end, a flush.
void BM_StandardOutputOnly(benchmark::State& state)
{
    const std::vector<std::string> lines = ScriptLines();
    DiscardedStdout discarded;
    for (auto _ : state)
        for (const std::string& line : lines)
            std::cout << line << std::endl;
}
BENCHMARK(BM_StandardOutputOnly)->Unit(benchmark::kMillisecond);

void BM_PrintLine(benchmark::State& state)
{
    const std::vector<std::string> lines = ScriptLines();
    DiscardedStdout discarded;
    for (auto _ : state)
        for (const std::string& line : lines)
            Lmf::PrintLine(line);
    Lmf::EngineConsole().Clear();
}
BENCHMARK(BM_PrintLine)->Unit(benchmark::kMillisecond);

// One UI frame of the panel alone with the buffer full; the list clipper draws only the rows
// in view.
void BM_ConsolePanelFull(benchmark::State& state)
{
    for (const std::string& line : ScriptLines())
        Lmf::EngineConsole().Add(line, Lmf::LineKind::Info);
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::GetIO().DisplaySize = ImVec2(1600.0f, 900.0f);
    ImGui::GetIO().Fonts->Build();
    for (auto _ : state) {
        ImGui::NewFrame();
        Lmf::DrawConsole();
        ImGui::Render();
    }
    ImGui::DestroyContext();
    Lmf::EngineConsole().Clear();
}
BENCHMARK(BM_ConsolePanelFull)->Unit(benchmark::kMicrosecond);

// Console output, then the console's share of the cost. CPU time (the kernel's part of the
// writes included) is disturbed less than wall time by other processes on a shared machine.
class OverheadReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            milliseconds[run.benchmark_name()] = run.GetAdjustedCPUTime();
    }
    // The median when the runs were repeated.
    std::optional<double> Time(const std::string& name) const
    {
        for (const std::string& key : {name + "_median", name})
            if (const auto found = milliseconds.find(key); found != milliseconds.end())
                return found->second;
        return std::nullopt;
    }

private:
    std::map<std::string, double> milliseconds;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    OverheadReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto alone = reporter.Time("BM_StandardOutputOnly");
    const auto through = reporter.Time("BM_PrintLine");
    if (alone && through)
        std::printf("10,000 lines per frame, CPU: standard output %.2f ms, through PrintLine %.2f ms; the console "
                    "adds %.2f ms, %.0f%% of what standard output costs (goal: at most 100%%)\n",
                    *alone, *through, *through - *alone, 100.0 * (*through - *alone) / *alone);
    return 0;
}
