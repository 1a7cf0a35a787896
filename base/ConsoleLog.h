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

// The last kCapacity lines, oldest first, as the panel shows them: valid UTF-8 (each broken
// byte is one U+FFFD) and cut after kMaxLineBytes, so a script printing huge strings every
// frame cannot fill the memory. Older lines go while the kept text would hold more than
// kMaxBytes. A steady stream of similar lines reuses the oldest slot's storage instead of
// allocating; a slot far larger than its new line gives its storage back.
class ConsoleBuffer {
public:
    static constexpr std::size_t kCapacity = 5000;
    static constexpr std::size_t kMaxLineBytes = 4096;
    static constexpr std::size_t kMaxBytes = 8u << 20;

    // Each '\n' in text starts a new line.
    void Add(std::string_view text, LineKind kind);
    void Clear();
    std::size_t Size() const { return count; }
    // 0 is the oldest line kept.
    const ConsoleLine& operator[](std::size_t index) const;
    // What the text of every slot holds in memory, counted afresh.
    std::size_t HeldBytes() const;

private:
    void AddRow(std::string_view text, LineKind kind);
    // The slot the next line goes to: a free one, or the oldest line's once kCapacity are kept.
    ConsoleLine& NextSlot();
    // Takes the oldest line out of the kept ones; its slot keeps its storage for reuse.
    ConsoleLine& TakeOldest();
    // The same, giving the storage back.
    void DropOldest();

    std::vector<ConsoleLine> slots; // a ring: line 0 is at first
    std::size_t first = 0;
    std::size_t count = 0;
    std::size_t heldBytes = 0; // the text capacity of the count lines from first
};

// The process-wide buffer the "Console" panel shows.
ConsoleBuffer& EngineConsole();

// One line on standard output (flushed, as the tests and scripts reading it expect; every byte,
// however long) and in the console. The text has no line end.
void PrintLine(std::string_view text);
// The same, shown as an error in the console.
void PrintError(std::string_view text);

} // namespace Lmf
