#pragma once
// Every line the engine prints goes through PrintLine or PrintError: it is written to standard
// output exactly as before and kept for the editor's "Console" panel. GL-free, so every module
// can print through it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Lmf {

enum class LineKind : std::uint8_t { Info, Error };

struct ConsoleLine {
    std::string text;
    LineKind kind = LineKind::Info;
    std::uint32_t repeats = 1; // times printed: a line repeated frame after frame is kept once
};

// The last kCapacity lines, oldest first, as the panel shows them: valid UTF-8 (each broken
// byte is one U+FFFD) and cut after kMaxLineBytes, so a script printing huge strings every
// frame cannot fill the memory. Older lines go while the kept text would hold more than
// kMaxBytes. A steady stream of similar lines reuses the oldest slot's storage instead of
// allocating; a slot far larger than its new line gives its storage back. A line the last frame
// printed and this one prints again (a broken script's error, every frame) is not added again:
// the kept line counts it, so that one fault cannot push every other line out.
class ConsoleBuffer {
public:
    static constexpr std::size_t kCapacity = 5000;
    static constexpr std::size_t kMaxLineBytes = 4096;
    static constexpr std::size_t kMaxBytes = 8u << 20;

    // Each '\n' in text starts a new line.
    void Add(std::string_view text, LineKind kind);
    // A new frame begins: the lines printed since the last call are the ones a line may repeat.
    void BeginFrame();
    void Clear();
    std::size_t Size() const { return count; }
    // 0 is the oldest line kept.
    const ConsoleLine& operator[](std::size_t index) const;
    // What the text of every slot holds in memory, counted afresh.
    std::size_t HeldBytes() const;

private:
    // Where a line of this or the last frame is: its number, counted from the first line added.
    struct Printed {
        std::uint64_t number;
        bool repeated; // counted again in this frame: further copies in it count too
    };

    void AddRow(std::string_view text, LineKind kind);
    // Counts text as another print of the kept line it repeats, if there is one.
    bool CountRepeat(std::size_t key, std::string_view text, LineKind kind);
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
    std::uint64_t added = 0;   // lines added since the last Clear; the newest is number added - 1
    // By a hash of text and kind.
    std::unordered_map<std::size_t, Printed> lastFrame;
    std::unordered_map<std::size_t, Printed> thisFrame;
    std::string scratch; // a line as the panel shows it, to compare with a kept one
};

// The process-wide buffer the "Console" panel shows; the frame loop begins its frames.
ConsoleBuffer& EngineConsole();

// One line on standard output (flushed, as the tests and scripts reading it expect; every byte,
// however long) and in the console. The text has no line end.
void PrintLine(std::string_view text);
// The same, shown as an error in the console.
void PrintError(std::string_view text);

} // namespace Lmf
