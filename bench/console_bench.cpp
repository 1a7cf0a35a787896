// A script printing 10,000 lines in one frame: written to standard output alone, and through
// PrintLine, which also keeps them for the "Console" panel. Standard output goes to /dev/null
// while measuring, as when nobody reads it; then the panel's draw with a full buffer, and the
// memory the buffer holds when a script prints huge lines.

#include <iostream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <imgui.h>
#include <unistd.h>

#include "bench/support/BenchTable.h"
#include "editor/Panels.h"
#include "base/ConsoleLog.h"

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

std::size_t HeapInUse() { return mallinfo2().uordblks; }

// The heap a console buffer holds after a runaway script's 5,000 lines of 1 MiB, and after
// 5,000 short lines replace them (the long lines' storage must go back).
void AddMemoryFigures(LmfBench::Table& table)
{
    const std::string huge(1u << 20, 'x');
    const std::size_t before = HeapInUse();
    Lmf::ConsoleBuffer buffer;
    for (std::size_t i = 0; i < Lmf::ConsoleBuffer::kCapacity; ++i)
        buffer.Add(huge, Lmf::LineKind::Info);
    const std::size_t afterLong = HeapInUse() - before;
    for (std::size_t i = 0; i < Lmf::ConsoleBuffer::kCapacity; ++i)
        buffer.Add("[LUA] short " + std::to_string(i), Lmf::LineKind::Info);
    const std::size_t afterShort = HeapInUse() - before;
    table.AddFigure("console heap after 5,000 lines of 1 MiB (at most 8 MiB of text)",
                    static_cast<double>(afterLong) / (1024.0 * 1024.0), "MiB");
    table.AddFigure("console heap after 5,000 short lines replace them", static_cast<double>(afterShort) / 1024.0,
                    "KiB");
}

} // namespace

int main(int argc, char** argv)
{
    LmfBench::Table table(argv[0]);
    table.Run(argc, argv);
    AddMemoryFigures(table);
    // The goal: the console may add at most what standard output already costs, a ratio of 2.
    table.AddRatio("10,000 lines, through PrintLine / standard output alone", "BM_PrintLine", "BM_StandardOutputOnly");
    table.Print();
    return 0;
}
