// The logger "Lmf2025": its lines go to standard output and, the same, to the editor's console.

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/Logger.h"
#include "base/ConsoleLog.h"
#include "support/TestSupport.h"

namespace {

using Lmf::EngineConsole;
using Lmf::EngineLogger;
using Lmf::LineKind;

// Logs one line at each of four levels while standard output is captured, then walks the captured
// text and the console side by side and expects the same lines in the same order. The console is
// shared by the whole process, so it is cleared before logging and again at the end.
TEST(Logger, EachLineReachesTheConsoleAsPrintedWithErrorsMarked)
{
    Lmf::InitLogger();
    EngineConsole().Clear();
    LmfTest::StdoutCapture capture;
    EngineLogger->info("Scene Saved!");
    EngineLogger->warn("a warning is not an error");
    EngineLogger->error("Scene load failed: {}", "QuickSave.json: not found");
    EngineLogger->critical("critical");
    // Colour codes appear only when the test itself runs on a terminal.
    const std::string output = std::regex_replace(capture.Finish(), std::regex("\x1b\\[[0-9;]*m"), "");

    const struct {
        const char* message;
        LineKind kind;
    } expected[] = {{"Scene Saved!", LineKind::Info},
                    {"a warning is not an error", LineKind::Info},
                    {"Scene load failed: QuickSave.json: not found", LineKind::Error},
                    {"critical", LineKind::Error}};
    std::istringstream printed(output);
    // Fatal, because the loop indexes the console by the expected count.
    ASSERT_EQ(EngineConsole().Size(), std::size(expected)) << output;
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const Lmf::ConsoleLine& line = EngineConsole()[i];
        // The whole line must match, for example "[12:34:56] Lmf2025: critical", so a stray line
        // ending or colour code fails.
        const std::regex form(R"(\[\d\d:\d\d:\d\d\] Lmf2025: )" + std::string(expected[i].message));
        EXPECT_TRUE(std::regex_match(line.text, form)) << line.text;
        EXPECT_EQ(line.kind, expected[i].kind) << line.text;
        std::string stdoutLine;
        std::getline(printed, stdoutLine);
        EXPECT_EQ(stdoutLine, line.text);
    }
    EngineConsole().Clear();
}

} // namespace
