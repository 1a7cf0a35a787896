#include "base/ConsoleLog.h"

#include <iostream>

namespace Lmf {

void ConsoleBuffer::Add(std::string_view text, LineKind kind)
{
    // A text with line ends (a script may print one) becomes several rows, as on a terminal.
    for (std::size_t end = text.find('\n'); end != text.npos; end = text.find('\n')) {
        AddRow(text.substr(0, end), kind);
        text.remove_prefix(end + 1);
    }
    AddRow(text, kind);
}

void ConsoleBuffer::AddRow(std::string_view text, LineKind kind)
{
    if (lines.size() < kCapacity) {
        lines.push_back({std::string(text), kind});
        return;
    }
    ConsoleLine& slot = lines[oldest];
    slot.text.assign(text);
    slot.kind = kind;
    oldest = (oldest + 1) % kCapacity;
}

void ConsoleBuffer::Clear()
{
    lines.clear();
    oldest = 0;
}

const ConsoleLine& ConsoleBuffer::operator[](std::size_t index) const
{
    return lines[(oldest + index) % lines.size()];
}

ConsoleBuffer& EngineConsole()
{
    static ConsoleBuffer console;
    return console;
}

namespace {

void WriteLine(std::string_view text, LineKind kind)
{
    std::cout << text << std::endl;
    EngineConsole().Add(text, kind);
}

} // namespace

void PrintLine(std::string_view text) { WriteLine(text, LineKind::Info); }

void PrintError(std::string_view text) { WriteLine(text, LineKind::Error); }

} // namespace Lmf
