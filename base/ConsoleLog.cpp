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

namespace {

// Replaces into's contents by text as the panel shows it: valid UTF-8, cut with a mark.
void Showable(std::string& into, std::string_view text, std::size_t maxBytes)
{
    into.clear();
    if (AppendShowableUtf8(into, text, maxBytes) < text.size())
        into += " [... cut: the whole line of " + std::to_string(text.size()) + " bytes is on standard output]";
}

} // namespace

void ConsoleBuffer::AddRow(std::string_view text, LineKind kind)
{
    const std::size_t key = std::hash<std::string_view>{}(text) ^ static_cast<std::size_t>(kind);
    if (CountRepeat(key, text, kind))
        return;
    constexpr std::size_t kMarkRoom = 96;
    const bool longLine = text.size() > kMaxLineBytes;
    const std::size_t room = longLine ? kMaxLineBytes + kMarkRoom : text.size();
    ConsoleLine& slot = NextSlot();
    // Storage near the line's size is reused; far more than it (a short line replacing a long
    // one) goes back.
    if (slot.text.capacity() > 2 * room + 256)
        std::string().swap(slot.text);
    slot.text.reserve(room);
    Showable(slot.text, text, kMaxLineBytes);
    slot.kind = kind;
    slot.repeats = 1;
    ++count;
    heldBytes += slot.text.capacity();
    thisFrame[key] = {added++, false};
    while (heldBytes > kMaxBytes && count > 1)
        DropOldest();
}

bool ConsoleBuffer::CountRepeat(std::size_t key, std::string_view text, LineKind kind)
{
    std::uint64_t number = 0;
    if (const auto last = lastFrame.find(key); last != lastFrame.end()) {
        number = last->second.number;
        lastFrame.erase(last);
    } else if (const auto again = thisFrame.find(key); again != thisFrame.end() && again->second.repeated) {
        number = again->second.number;
    } else {
        return false;
    }
    if (number < added - count) // no longer kept
        return false;
    ConsoleLine& line = slots[(first + (number - (added - count))) % slots.size()];
    if (line.kind != kind)
        return false;
    const bool plain = text.size() <= kMaxLineBytes && line.text == text; // the common case, without a copy
    if (!plain) {
        Showable(scratch, text, kMaxLineBytes);
        if (line.text != scratch)
            return false;
    }
    ++line.repeats;
    thisFrame[key] = {number, true};
    return true;
}

void ConsoleBuffer::BeginFrame()
{
    lastFrame.swap(thisFrame);
    thisFrame.clear();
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
    added = 0;
    lastFrame.clear();
    thisFrame.clear();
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
