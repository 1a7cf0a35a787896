// The lines the engine prints: standard output as before, and the bounded buffer the editor's
// "Console" panel shows.

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "base/ConsoleLog.h"
#include "base/Utf8.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using namespace Lmf;

namespace {

// Copies the texts in index order, oldest first. Kinds and repeat counts are left out, so tests
// that care about them read the rows directly.
std::vector<std::string> Texts(const ConsoleBuffer& buffer)
{
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < buffer.Size(); ++i)
        texts.push_back(buffer[i].text);
    return texts;
}

TEST(ConsoleBuffer, KeepsTheLastLinesOldestFirst)
{
    ConsoleBuffer buffer;
    buffer.Add("first", LineKind::Info);
    buffer.Add("second", LineKind::Error);
    EXPECT_EQ(Texts(buffer), (std::vector<std::string>{"first", "second"}));

    // Past the capacity the oldest lines go, in order, however often the slots wrap.
    const std::size_t total = 2 * ConsoleBuffer::kCapacity + 123;
    for (std::size_t i = 2; i < total; ++i)
        buffer.Add("line " + std::to_string(i), i % 3 == 0 ? LineKind::Error : LineKind::Info);
    ASSERT_EQ(buffer.Size(), ConsoleBuffer::kCapacity);
    for (std::size_t row = 0; row < buffer.Size(); ++row) {
        // With `total` at twice the capacity plus 123, row 0 must hold line capacity + 123 and the
        // last row line `total` - 1.
        const std::size_t i = total - ConsoleBuffer::kCapacity + row;
        ASSERT_EQ(buffer[row].text, "line " + std::to_string(i)) << row;
        ASSERT_EQ(buffer[row].kind, i % 3 == 0 ? LineKind::Error : LineKind::Info) << row;
    }
}

// Frames of printed lines ('|' between lines, a leading '!' for an error) and the rows the
// console then shows, each with its count when above 1.
struct RepeatCase {
    const char* name;
    std::vector<std::string> frames;
    std::vector<std::string> rows;
};

class ConsoleRepeats : public ::testing::TestWithParam<RepeatCase> {};

TEST_P(ConsoleRepeats, ALineRepeatedFromFrameToFrameIsKeptOnceWithItsCount)
{
    ConsoleBuffer buffer;
    for (const std::string& frame : GetParam().frames) {
        // Called for an empty frame too: "" adds no line, but it still separates the frames around
        // it, which is what makes the second "!a" in AFrameWithoutItStartsAgain a new row.
        buffer.BeginFrame();
        for (std::size_t start = 0; start < frame.size();) {
            // The last line has no '|' after it, so `find` gives npos and the minimum turns that
            // into the end of the frame.
            const std::size_t end = std::min(frame.find('|', start), frame.size());
            const std::string_view line = std::string_view(frame).substr(start, end - start);
            if (line.starts_with('!'))
                buffer.Add(line.substr(1), LineKind::Error);
            else
                buffer.Add(line, LineKind::Info);
            // Steps over the '|'. For "x|!a" the starts are 0 and 2, then 5, which is past the
            // size of 4 and ends the loop.
            start = end + 1;
        }
    }
    std::vector<std::string> rows;
    for (std::size_t i = 0; i < buffer.Size(); ++i)
        rows.push_back((buffer[i].kind == LineKind::Error ? "!" : "") + buffer[i].text +
                       (buffer[i].repeats > 1 ? " x" + std::to_string(buffer[i].repeats) : ""));
    EXPECT_EQ(rows, GetParam().rows);
}

// These strings are initialised in the order they are written, and both `kLongRow` and the table
// below read earlier ones, so the order must stay.
const std::string kLong(ConsoleBuffer::kMaxLineBytes + 10, 'l');
const std::string kLongRow = std::string(ConsoleBuffer::kMaxLineBytes, 'l') + " [... cut: the whole line of " +
                             std::to_string(kLong.size()) + " bytes is on standard output]";

// A repeat raises the count of the row that is already there and does not move it, so "a" stays
// above "x" and "y". With two equal rows from the first frame, both copies in the second frame
// count on the later row: 1 + 2 = 3. The literals are split after \xC3 because a hex escape would
// otherwise take the F as another digit.
const RepeatCase kRepeatCases[] = {
    {"AnErrorEveryFrame", {"!boom", "!boom", "!boom"}, {"!boom x3"}},
    {"TwoLinesEveryFrame", {"!a|!b", "!a|!b", "!a|!b"}, {"!a x3", "!b x3"}},
    {"OtherLinesBetween", {"!a", "x|!a", "y|!a"}, {"!a x3", "x", "y"}},
    {"AFrameWithoutItStartsAgain", {"!a", "", "!a"}, {"!a", "!a"}},
    {"CopiesWithinOneFrameStay", {"hit|hit"}, {"hit", "hit"}},
    {"CopiesWithinAFrameAfterARepeatCount", {"hit|hit", "hit|hit"}, {"hit", "hit x3"}},
    {"SameTextOfAnotherKind", {"a", "!a"}, {"a", "!a"}},
    {"LongLinesCompareAsShown", {kLong, kLong}, {kLongRow + " x2"}},
    {"BrokenBytesCompareAsShown", {"E\xC3" "F", "E\xC3" "F"}, {"E\xEF\xBF\xBD" "F x2"}},
};

INSTANTIATE_TEST_SUITE_P(Frames, ConsoleRepeats, ::testing::ValuesIn(kRepeatCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ConsoleBuffer, ARepeatOfALineNoLongerKeptIsAddedAgain)
{
    ConsoleBuffer buffer;
    buffer.BeginFrame();
    buffer.Add("old", LineKind::Info);
    // A full capacity of fillers pushes "old" out within the same frame, so the next frame repeats
    // a line whose slot now holds something else. Counting it there would put the repeat on a
    // filler.
    for (std::size_t i = 0; i < ConsoleBuffer::kCapacity; ++i)
        buffer.Add("filler " + std::to_string(i), LineKind::Info);
    buffer.BeginFrame();
    buffer.Add("old", LineKind::Info);
    ASSERT_EQ(buffer.Size(), ConsoleBuffer::kCapacity);
    EXPECT_EQ(buffer[buffer.Size() - 1].text, "old");
    EXPECT_EQ(buffer[buffer.Size() - 1].repeats, 1u);
}

TEST(ConsoleBuffer, ClearEmptiesAWrappedBufferAndItFillsAgain)
{
    ConsoleBuffer buffer;
    // Ten lines past the capacity make the buffer wrap, so `Clear` has to reset where the oldest
    // line is as well as the size.
    for (std::size_t i = 0; i < ConsoleBuffer::kCapacity + 10; ++i)
        buffer.Add("old", LineKind::Error);
    buffer.Clear();
    EXPECT_EQ(buffer.Size(), 0u);
    buffer.Add("new", LineKind::Info);
    buffer.Add("newer", LineKind::Info);
    EXPECT_EQ(Texts(buffer), (std::vector<std::string>{"new", "newer"}));
    // The slots held errors before, so this shows the kind is written anew with the text.
    EXPECT_EQ(buffer[0].kind, LineKind::Info);
}

TEST(ConsoleBuffer, LineEndsInATextStartNewRowsOfTheSameKind)
{
    ConsoleBuffer buffer;
    buffer.Add("[LUA ERR] a.lua:1:\nstack traceback:\n", LineKind::Error);
    buffer.Add("", LineKind::Info);
    // A line end at the very end of a text opens one more, empty row, so the first call gives
    // three rows. The empty text gives one row of its own; the kinds checked below tell the two
    // empty rows apart.
    EXPECT_EQ(Texts(buffer), (std::vector<std::string>{"[LUA ERR] a.lua:1:", "stack traceback:", "", ""}));
    EXPECT_EQ(buffer[2].kind, LineKind::Error);
    EXPECT_EQ(buffer[3].kind, LineKind::Info);
}

// The panel's text reader lets a broken sequence swallow the next character ("E\xC3F" showed
// as "E?"), so the buffer keeps valid UTF-8: one U+FFFD per broken byte, the rest as it was.
TEST(ConsoleBuffer, EachByteThatBreaksUtf8BecomesOneReplacementAndTheRestStays)
{
    const std::string r = "\xEF\xBF\xBD"; // U+FFFD
    const struct {
        const char* what;
        std::string printed;
        std::string kept;
    } cases[] = {
        {"lead byte without its continuation", "E\xC3" "F", "E" + r + "F"},
        {"stray continuation", "a\x80" "b", "a" + r + "b"},
        {"three-byte sequence cut short", "x\xE2\x82" "y", "x" + r + r + "y"},
        {"overlong slash", "\xC0\xAF/", r + r + "/"},
        {"surrogate", "\xED\xA0\x80!", r + r + r + "!"},
        {"past U+10FFFF", "\xF4\x90\x80\x80.", r + r + r + r + "."},
        {"cut short at the end", "ok\xF0\x9F", "ok" + r + r},
        {"valid two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ConsoleBuffer buffer;
        buffer.Add(c.printed, LineKind::Info);
        // Indexing row 0 is meaningful only when there is one, so a wrong size ends the test here.
        ASSERT_EQ(buffer.Size(), 1u);
        EXPECT_EQ(buffer[0].text, c.kept);
    }
}

// A script can print megabytes in every frame; the panel keeps the start of each line.
TEST(ConsoleBuffer, LongLinesAreCutAtAWholeCharacterWithAMark)
{
    const std::size_t max = ConsoleBuffer::kMaxLineBytes;
    const std::string euro = "\xE2\x82\xAC";
    // An empty `keptStart` on a cut line means the exact start is not compared, only its size and
    // validity. The euro sign takes three bytes, so after max - 1 letters it would cross the limit
    // and is dropped whole. The broken bytes fit as printed, at max / 2, but each becomes a
    // three-byte replacement, about 1.5 times the limit, so the length is judged after the
    // replacing.
    const struct {
        const char* what;
        std::string printed;
        std::string keptStart; // the whole line when not cut
        bool cut;
    } cases[] = {
        {"exactly the most", std::string(max, 'a'), std::string(max, 'a'), false},
        {"one byte more", std::string(max + 1, 'b'), std::string(max, 'b'), true},
        {"a character across the cut", std::string(max - 1, 'c') + euro, std::string(max - 1, 'c'), true},
        {"ten mebibytes", std::string(10u << 20, 'd'), std::string(max, 'd'), true},
        {"broken bytes growing past the most", std::string(max / 2, '\xFF'), "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ConsoleBuffer buffer;
        buffer.Add(c.printed, LineKind::Info);
        ASSERT_EQ(buffer.Size(), 1u);
        const std::string& kept = buffer[0].text;
        if (!c.cut) {
            EXPECT_EQ(kept, c.keptStart);
            continue;
        }
        // The mark gives the size of the line as printed, before broken bytes are replaced, since
        // that is what standard output received.
        const std::string mark = " [... cut: the whole line of " + std::to_string(c.printed.size()) +
                                 " bytes is on standard output]";
        // The sizes are unsigned, so without this check a kept text shorter than the mark would
        // make the subtraction below wrap round.
        ASSERT_GT(kept.size(), mark.size());
        EXPECT_EQ(kept.substr(kept.size() - mark.size()), mark);
        const std::string start = kept.substr(0, kept.size() - mark.size());
        // The limit holds for the start alone; the mark comes on top of it.
        EXPECT_LE(start.size(), max);
        if (!c.keptStart.empty()) {
            EXPECT_EQ(start, c.keptStart);
        }
        EXPECT_TRUE(IsValidUtf8(start));
        // A UTF-8 character has at most four bytes, so keeping it whole costs at most three: the
        // start must have at least max - 3 bytes.
        EXPECT_GT(start.size(), max - 4) << "cut sooner than a whole character needs";
    }
}

// 5,000 lines of 10 MiB each once held 50 GB, and short lines kept the long lines' storage.
// Lines of 16 KiB show it as well.
TEST(ConsoleBuffer, KeepsAtMostEightMebibytesAndShortLinesGiveLongLinesStorageBack)
{
    // Empty slots still count their strings' inline room.
    const std::size_t slack = ConsoleBuffer::kCapacity * sizeof(std::string);
    ConsoleBuffer buffer;
    // Each line is four times the longest kept, so all of them are cut. The number goes in front
    // of the filling so that it survives the cut and tells which line a row holds.
    const std::string huge(4 * ConsoleBuffer::kMaxLineBytes, 'x');
    for (std::size_t i = 0; i < ConsoleBuffer::kCapacity; ++i)
        buffer.Add(std::to_string(i) + huge, LineKind::Info);
    EXPECT_LE(buffer.HeldBytes(), ConsoleBuffer::kMaxBytes + slack);
    // The newest lines stay, in order, as many as fit.
    ASSERT_GT(buffer.Size(), ConsoleBuffer::kMaxBytes / (2 * ConsoleBuffer::kMaxLineBytes));
    for (std::size_t row = 0; row < buffer.Size(); ++row) {
        // The newest line, numbered capacity - 1, is in the last row, so counting back by the size
        // gives the number in row 0.
        const std::size_t i = ConsoleBuffer::kCapacity - buffer.Size() + row;
        ASSERT_EQ(buffer[row].text.rfind(std::to_string(i) + "xxx", 0), 0u) << row;
    }

    for (std::size_t i = 0; i < ConsoleBuffer::kCapacity; ++i)
        buffer.Add("short " + std::to_string(i), LineKind::Error);
    // Much tighter than the bound above: it fails if slots reused for short lines hold on to the
    // storage of the long ones.
    EXPECT_LE(buffer.HeldBytes(), 2 * slack);
    ASSERT_EQ(buffer.Size(), ConsoleBuffer::kCapacity);
    for (std::size_t row = 0; row < buffer.Size(); ++row)
        ASSERT_EQ(buffer[row].text, "short " + std::to_string(row)) << row;
}

TEST(ConsoleLog, PrintedLinesGoToStandardOutputUnchangedAndToTheConsole)
{
    // The engine's console is shared by the whole program, so lines from other tests may be in it.
    // Each test here clears it first as well as last, because a failed ASSERT leaves before the
    // final clear.
    EngineConsole().Clear();
    LmfTest::StdoutCapture capture;
    // The text has the word "error" in it, yet the row must be Info: the kind follows from the
    // function called, not from the words.
    PrintLine("[LUA] error is only a word");
    PrintError("Failed to load texture: missing.png");
    PrintLine("");
    EXPECT_EQ(capture.Finish(), "[LUA] error is only a word\nFailed to load texture: missing.png\n\n");
    const ConsoleBuffer& console = EngineConsole();
    ASSERT_EQ(console.Size(), 3u);
    EXPECT_EQ(console[0].text, "[LUA] error is only a word");
    EXPECT_EQ(console[0].kind, LineKind::Info);
    EXPECT_EQ(console[1].text, "Failed to load texture: missing.png");
    EXPECT_EQ(console[1].kind, LineKind::Error);
    EXPECT_EQ(console[2].text, "");
    EngineConsole().Clear();
}

// The console counts a broken script's error once a frame; standard output keeps every copy.
TEST(ConsoleLog, StandardOutputGetsEveryRepeatTheConsoleCounts)
{
    EngineConsole().Clear();
    LmfTest::StdoutCapture capture;
    for (int frame = 0; frame < 3; ++frame) {
        // Without a new frame the three copies would count as copies within one frame and stay as
        // separate rows.
        EngineConsole().BeginFrame();
        PrintError("[LUA ERR] broken.lua:1: unexpected symbol");
    }
    EXPECT_EQ(capture.Finish(), "[LUA ERR] broken.lua:1: unexpected symbol\n"
                                "[LUA ERR] broken.lua:1: unexpected symbol\n"
                                "[LUA ERR] broken.lua:1: unexpected symbol\n");
    ASSERT_EQ(EngineConsole().Size(), 1u);
    EXPECT_EQ(EngineConsole()[0].repeats, 3u);
    EngineConsole().Clear();
}

TEST(ConsoleLog, StandardOutputGetsEveryByteOfALineTheConsoleCuts)
{
    EngineConsole().Clear();
    // Both changes the console makes are in this one line: it is too long, and it ends in a broken
    // UTF-8 byte. Standard output must show neither.
    const std::string line = std::string(3 * ConsoleBuffer::kMaxLineBytes, 'z') + "\xC3" "F";
    LmfTest::StdoutCapture capture;
    PrintError(line);
    EXPECT_EQ(capture.Finish(), line + "\n");
    ASSERT_EQ(EngineConsole().Size(), 1u);
    EXPECT_LT(EngineConsole()[0].text.size(), line.size());
    EngineConsole().Clear();
}

// Every line on standard output goes through PrintLine or PrintError, so none can miss the
// console: engine sources write to standard output nowhere else.
TEST(ConsoleLog, EngineSourcesWriteToStandardOutputOnlyThroughPrintLine)
{
    // The word boundary lets `snprintf` through, as it only fills a buffer, while `fprintf(stdout,
    // ...)` is caught by the name of the stream. The search goes line by line over plain text, so
    // a mention in a comment counts too.
    const std::regex directOutput(R"(std::cout|std::cerr|std::clog|\bprintf\s*\(|\bputs\s*\(|\bstdout\b)");
    const fs::path root = LmfTest::SourceDir();
    int scanned = 0;
    // The iterator throws when a folder does not exist, so a module that is renamed or removed
    // fails the test until this list follows.
    for (const char* module : {"app", "scene", "render", "model", "sim", "editor"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / module)) {
            const fs::path& path = entry.path();
            if (path.extension() != ".cpp" && path.extension() != ".h")
                continue;
            if (path == root / "scene" / "ConsoleLog.cpp")
                continue;
            ++scanned;
            std::ifstream in(path);
            std::string line;
            // EXPECT lets the scan go on after a match, so one run lists every offending line with
            // its number.
            for (int number = 1; std::getline(in, line); ++number)
                EXPECT_FALSE(std::regex_search(line, directOutput))
                    << path.lexically_relative(root).string() << ":" << number << ": " << line;
        }
    }
    // Guards against passing without having looked: a wrong root or extension filter would find no
    // files and so no matches.
    EXPECT_GT(scanned, 50);
}

} // namespace
