// The lines the engine prints: standard output as before, and the bounded buffer the editor's
// "Console" panel shows.

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "base/ConsoleLog.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using namespace Lmf;

namespace {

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
        const std::size_t i = total - ConsoleBuffer::kCapacity + row;
        ASSERT_EQ(buffer[row].text, "line " + std::to_string(i)) << row;
        ASSERT_EQ(buffer[row].kind, i % 3 == 0 ? LineKind::Error : LineKind::Info) << row;
    }
}

TEST(ConsoleBuffer, ClearEmptiesAWrappedBufferAndItFillsAgain)
{
    ConsoleBuffer buffer;
    for (std::size_t i = 0; i < ConsoleBuffer::kCapacity + 10; ++i)
        buffer.Add("old", LineKind::Error);
    buffer.Clear();
    EXPECT_EQ(buffer.Size(), 0u);
    buffer.Add("new", LineKind::Info);
    buffer.Add("newer", LineKind::Info);
    EXPECT_EQ(Texts(buffer), (std::vector<std::string>{"new", "newer"}));
    EXPECT_EQ(buffer[0].kind, LineKind::Info);
}

TEST(ConsoleBuffer, LineEndsInATextStartNewRowsOfTheSameKind)
{
    ConsoleBuffer buffer;
    buffer.Add("[LUA ERR] a.lua:1:\nstack traceback:\n", LineKind::Error);
    buffer.Add("", LineKind::Info);
    EXPECT_EQ(Texts(buffer), (std::vector<std::string>{"[LUA ERR] a.lua:1:", "stack traceback:", "", ""}));
    EXPECT_EQ(buffer[2].kind, LineKind::Error);
    EXPECT_EQ(buffer[3].kind, LineKind::Info);
}

TEST(ConsoleLog, PrintedLinesGoToStandardOutputUnchangedAndToTheConsole)
{
    EngineConsole().Clear();
    LmfTest::StdoutCapture capture;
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

// Every line on standard output goes through PrintLine or PrintError, so none can miss the
// console: engine sources write to standard output nowhere else.
TEST(ConsoleLog, EngineSourcesWriteToStandardOutputOnlyThroughPrintLine)
{
    const std::regex directOutput(R"(std::cout|std::cerr|std::clog|\bprintf\s*\(|\bputs\s*\(|\bstdout\b)");
    const fs::path root = LmfTest::SourceDir();
    int scanned = 0;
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
            for (int number = 1; std::getline(in, line); ++number)
                EXPECT_FALSE(std::regex_search(line, directOutput))
                    << path.lexically_relative(root).string() << ":" << number << ": " << line;
        }
    }
    EXPECT_GT(scanned, 50);
}

} // namespace
