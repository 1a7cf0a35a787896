#pragma once
// Every line the engine prints goes through PrintLine or PrintError: it is written to standard
// output exactly as before and kept for the editor's "Console" panel. GL-free, so every module
// can print through it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Lmf {

enum class LineKind : std::uint8_t { Info, Error };

struct ConsoleLine {
    std::string text;
    LineKind kind = LineKind::Info;
};

// The last kCapacity lines, oldest first. Once full, the oldest slot is overwritten in place,
// so a steady stream of lines reuses the strings' storage instead of allocating.
class ConsoleBuffer {
public:
    static constexpr std::size_t kCapacity = 5000;

    // Each '\n' in text starts a new line.
    void Add(std::string_view text, LineKind kind);
    void Clear();
    std::size_t Size() const { return lines.size(); }
    // 0 is the oldest line kept.
    const ConsoleLine& operator[](std::size_t index) const;

private:
    void AddRow(std::string_view text, LineKind kind);

    std::vector<ConsoleLine> lines;
    std::size_t oldest = 0; // slot of line 0 once the buffer has wrapped
};

// The process-wide buffer the "Console" panel shows.
ConsoleBuffer& EngineConsole();

// One line on standard output (flushed, as the tests and scripts reading it expect) and in
// the console. The text has no line end.
void PrintLine(std::string_view text);
// The same, shown as an error in the console.
void PrintError(std::string_view text);

} // namespace Lmf
