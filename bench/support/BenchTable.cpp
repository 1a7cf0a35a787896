/*
 * Collects benchmark timings into one list of label and value rows, then prints it. Run hands the
 * library a Reporter, which passes each accepted result to Record. Record keeps the seconds by
 * benchmark name for later division and the formatted text as a row. Ratios look up those seconds,
 * so they must be added after Run, and rows print in the order they were first added.
 */
#include "BenchTable.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include <benchmark/benchmark.h>

namespace LmfBench {

namespace {

// The format must consume exactly one double; text beyond 63 characters is cut off.
std::string Format(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Whole numbers from 100 up, three significant digits below.
std::string Number(double value) { return Format(value >= 100.0 ? "%.0f" : "%.3g", value); }

} // namespace

// The console output as usual; each benchmark's figure goes to the table.
class Reporter : public benchmark::ConsoleReporter {
public:
    explicit Reporter(Table& table) : table(table) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // The name as registered, without the options (min_time, real_time) the console adds.
            const std::string name = run.run_name.function_name +
                                     (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            // With repetitions the median stands for the benchmark, not whichever came last.
            if (run.error_occurred || (run.run_type == Run::RT_Aggregate && !median) ||
                (!median && medianSeen.count(name)))
                continue;
            if (median)
                medianSeen.insert(name);
            const bool wall = !run.run_name.time_type.empty();
            const double value = wall ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
            const std::string unit = benchmark::GetTimeUnitString(run.time_unit);
            // The adjusted time is in the run's own unit, so dividing by units per second gives
            // seconds: 2.5 ms becomes 0.0025, shown as "2.5 ms CPU". Ratios can then compare
            // benchmarks registered with different units.
            table.Record(name, {value / benchmark::GetTimeUnitMultiplier(run.time_unit),
                                Number(value) + " " + unit + (wall ? " wall" : " CPU")});
        }
    }

private:
    Table& table;
    std::set<std::string> medianSeen;
};

Table::Table(const char* programPath) : program(std::filesystem::path(programPath).filename().string()) {}

void Table::Run(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Reporter reporter(*this);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}

void Table::Record(const std::string& name, const Figure& figure)
{
    // A repeated name replaces its row's text in place, so a median arriving after single runs
    // keeps their position. The test must come before the map is written below.
    if (!figures.count(name))
        rows.push_back({name, figure.text});
    else
        for (Row& row : rows)
            if (row.label == name)
                row.value = figure.text;
    figures[name] = figure;
}

void Table::AddRatio(const std::string& label, const std::string& slower, const std::string& faster)
{
    const auto a = figures.find(slower);
    const auto b = figures.find(faster);
    // A missing name or a zero divisor adds no row. For example, 0.05 s over 0.002 s gives
    // "25.00x".
    if (a != figures.end() && b != figures.end() && b->second.seconds > 0.0)
        rows.push_back({label, Format("%.2fx", a->second.seconds / b->second.seconds)});
}

void Table::AddFigure(const std::string& label, double value, const std::string& unit)
{
    rows.push_back({label, Number(value) + " " + unit});
}

void Table::Print() const
{
    const char* gathered = std::getenv("LMF_BENCH_TABLE");
    std::ofstream table;
    if (gathered)
        table.open(gathered, std::ios::app);
    // Labels are padded to 48 columns on the console, and longer ones are not cut; the file gets
    // tab-separated fields.
    for (const Row& row : rows) {
        std::printf("%-48s %s\n", row.label.c_str(), row.value.c_str());
        if (table)
            table << program << '\t' << row.label << '\t' << row.value << '\n';
    }
}

} // namespace LmfBench
