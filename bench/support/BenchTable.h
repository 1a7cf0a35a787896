#pragma once
// One reporter for every benchmark program, so that `make bench` can print a single table.
//
// A program registers its benchmarks as usual, then in main:
//
//     LmfBench::Table table(argv[0]);           // the program's name heads its rows
//     table.Run(argc, argv);                    // every registered benchmark, console output as usual
//     table.AddRatio("dispatch, recompiled / cached", "BM_ScriptsRecompiled", "BM_ScriptsCached");
//     table.AddFigure("assimp info robot.glb", 12.5, "ms wall");  // a figure measured outside the library
//     table.Print();
//
// A ratio row divides the figure of its first benchmark by that of its second (names as
// registered, without the options such as min_time that the console adds), so its label reads "first / second"; a ratio whose benchmarks did not
// both run (skipped, filtered out) is left out. Figures are CPU time per iteration, which other
// processes on a shared machine disturb less than wall time, or wall time for benchmarks marked
// UseRealTime; with repetitions, the median.
// Print writes the program's rows to standard output, and appends them to the file named by
// LMF_BENCH_TABLE, which `make bench` gathers into one table.

#include <map>
#include <string>
#include <vector>

namespace LmfBench {

class Table {
public:
    explicit Table(const char* programPath);
    // A program that measures without registered benchmarks adds its figures and skips Run.
    void Run(int argc, char** argv);
    void AddRatio(const std::string& label, const std::string& slower, const std::string& faster);
    void AddFigure(const std::string& label, double value, const std::string& unit);
    void Print() const;

private:
    struct Figure {
        double seconds = 0.0; // per iteration, for ratios
        std::string text;     // as shown in the table
    };
    struct Row {
        std::string label;
        std::string value;
    };
    friend class Reporter;
    void Record(const std::string& name, const Figure& figure);

    std::string program;
    std::map<std::string, Figure> figures;
    std::vector<Row> rows;
};

} // namespace LmfBench
