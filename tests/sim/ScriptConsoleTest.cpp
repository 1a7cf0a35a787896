// What scripts print and how they fail reaches the editor's console as the same lines that go
// to standard output, errors marked as such.

#include <sstream>
#include <string>
#include <vector>

#include "ScriptFixture.h"
#include "base/ConsoleLog.h"

using namespace Lmf;

namespace {

struct ConsoleCase {
    const char* name;
    const char* source;
    const char* prefix; // of the one line each frame prints
    LineKind kind;
};

class ScriptConsoleTest : public ScriptFixture, public ::testing::WithParamInterface<ConsoleCase> {};

TEST_P(ScriptConsoleTest, EachFramesLineReachesTheConsoleAsPrinted)
{
    const ConsoleCase& c = GetParam();
    AddScripted(Script("case.lua", c.source));
    EngineConsole().Clear();
    const std::string output = CapturedFrames(3);

    std::vector<std::string> printed;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        printed.push_back(line);
    const ConsoleBuffer& console = EngineConsole();
    ASSERT_EQ(console.Size(), 3u) << output;
    ASSERT_EQ(printed.size(), 3u) << output;
    for (std::size_t i = 0; i < console.Size(); ++i) {
        EXPECT_EQ(console[i].text, printed[i]);
        EXPECT_EQ(console[i].text.rfind(c.prefix, 0), 0u) << console[i].text;
        EXPECT_EQ(console[i].kind, c.kind) << console[i].text;
    }
    EngineConsole().Clear();
}

INSTANTIATE_TEST_SUITE_P(
    Script, ScriptConsoleTest,
    ::testing::Values(
        // A script's own words are never errors, whatever they say.
        ConsoleCase{"Print", "function OnUpdate(dt, x, y, z) print('error', 42) return x, y, z end",
                    "[LUA] error[LUA] 42", LineKind::Info},
        ConsoleCase{"CompileError", "function OnUpdate(", "[LUA ERR] ", LineKind::Error},
        ConsoleCase{"ChunkError", "error('at load')", "[LUA EXEC ERR] ", LineKind::Error},
        ConsoleCase{"RuntimeError", "function OnUpdate() error('in update') end", "[LUA RUNTIME] ",
                    LineKind::Error}),
    [](const ::testing::TestParamInfo<ConsoleCase>& info) { return std::string(info.param.name); });

} // namespace
