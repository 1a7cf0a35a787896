#include "base/ConsoleLog.h"

#include <iostream>

#include "base/Utf8.h"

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
    constexpr std::size_t kMarkRoom = 96;
    const bool longLine = text.size() > kMaxLineBytes;
    const std::size_t room = longLine ? kMaxLineBytes + kMarkRoom : text.size();
    ConsoleLine& slot = NextSlot();
    // Storage near the line's size is reused; far more than it (a short line replacing a long
    // one) goes back.
    if (slot.text.capacity() > 2 * room + 256)
        std::string().swap(slot.text);
    slot.text.clear();
    slot.text.reserve(room);
    if (AppendShowableUtf8(slot.text, text, kMaxLineBytes) < text.size())
        slot.text += " [... cut: the whole line of " + std::to_string(text.size()) + " bytes is on standard output]";
    slot.kind = kind;
    ++count;
    heldBytes += slot.text.capacity();
    while (heldBytes > kMaxBytes && count > 1)
        DropOldest();
}

ConsoleLine& ConsoleBuffer::NextSlot()
{
    if (count == kCapacity)
        return TakeOldest();
    if (count < slots.size())
        return slots[(first + count) % slots.size()];
    // Every slot holds a line: a new slot goes after the newest line.
    if (first == 0)
        return slots.emplace_back();
    slots.insert(slots.begin() + static_cast<std::ptrdiff_t>(first), ConsoleLine{});
    return slots[first++];
}

ConsoleLine& ConsoleBuffer::TakeOldest()
{
    ConsoleLine& slot = slots[first];
    heldBytes -= slot.text.capacity();
    first = (first + 1) % slots.size();
    --count;
    return slot;
}

void ConsoleBuffer::DropOldest() { std::string().swap(TakeOldest().text); }

void ConsoleBuffer::Clear()
{
    slots.clear();
    first = 0;
    count = 0;
    heldBytes = 0;
}

const ConsoleLine& ConsoleBuffer::operator[](std::size_t index) const
{
    return slots[(first + index) % slots.size()];
}

std::size_t ConsoleBuffer::HeldBytes() const
{
    std::size_t bytes = 0;
    for (const ConsoleLine& slot : slots)
        bytes += slot.text.capacity();
    return bytes;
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
