// The "Console" panel: the engine's lines, errors in red, following new lines unless the user
// scrolled up, and "Clear".
#include <string>

#include "EditorUiFixture.h"
#include "editor/Panels.h"
#include "base/ConsoleLog.h"

namespace {

using namespace Lmf;

class ConsolePanelTest : public LmfTest::EditorUiFixture {
protected:
    void SetUp() override
    {
        EngineConsole().Clear();
        EditorUiFixture::SetUp();
    }
    void TearDown() override
    {
        EditorUiFixture::TearDown();
        EngineConsole().Clear();
    }

    // The scrolling list below "Clear".
    ImGuiWindow* Lines() const { return Window("Console")->DC.ChildWindows[0]; }
    std::string LinesText(std::optional<ImU32> colour = std::nullopt) const
    {
        return DrawnText(Lines()->Name, colour);
    }
    static void AddNumbered(int from, int to)
    {
        for (int i = from; i < to; ++i)
            EngineConsole().Add("line" + std::to_string(i), LineKind::Info);
    }
};

TEST_F(ConsolePanelTest, ShowsPrintedLinesWithErrorsInRedAndClearEmptiesIt)
{
    PrintLine("[LUA] hello");
    PrintError("[LUA ERR] boom");
    PrintLine("[LUA] again");
    Frame();
    EXPECT_EQ(LinesText(), "\n[LUA]hello\n[LUAERR]boom\n[LUA]again");
    EXPECT_EQ(LinesText(ImGui::ColorConvertFloat4ToU32(kErrorTextColor)), "\n[LUAERR]boom");
    EXPECT_EQ(LinesText(ImGui::GetColorU32(ImGuiCol_Text)), "\n[LUA]hello\n[LUA]again");

    const auto clear = FindItem("Console", ItemId("Console", {"Clear"}));
    ASSERT_TRUE(clear);
    Click(*clear);
    Frame();
    EXPECT_EQ(EngineConsole().Size(), 0u);
    EXPECT_EQ(LinesText(), "");
}

// A broken script's error, printed in every frame, is one row with its count after it.
TEST_F(ConsolePanelTest, ALineRepeatedEveryFrameIsOneRowWithItsCount)
{
    PrintLine("[LUA] before");
    for (int frame = 0; frame < 3; ++frame) {
        EngineConsole().BeginFrame();
        PrintError("[LUA ERR] boom");
    }
    Frame();
    EXPECT_EQ(LinesText(), "\n[LUA]before\n[LUAERR]boom(x3)");
}

// The font has no U+FFFD and draws its fallback '?'; what matters is that the F stays.
TEST_F(ConsolePanelTest, ABrokenByteShowsAsOneCharacterAndTheNextCharacterStays)
{
    PrintLine("E\xC3" "F");
    Frame();
    EXPECT_EQ(LinesText(), "\nE?F");
}

TEST_F(ConsolePanelTest, FollowsNewLinesUnlessScrolledUp)
{
    AddNumbered(0, 200);
    Frame();
    Frame();
    EXPECT_NE(LinesText().find("\nline199"), std::string::npos) << "the newest line is not in view";
    EXPECT_EQ(LinesText().find("\nline0\n"), std::string::npos);

    // Scrolled to the top, the view stays there while lines arrive.
    ImGui::SetScrollY(Lines(), 0.0f);
    Frame();
    AddNumbered(200, 300);
    Frame();
    Frame();
    EXPECT_EQ(LinesText().rfind("\nline0\n", 0), 0u) << LinesText();
    EXPECT_EQ(LinesText().find("line299"), std::string::npos);

    // Back at the bottom, it follows again.
    ImGui::SetScrollY(Lines(), Lines()->ScrollMax.y);
    Frame();
    AddNumbered(300, 400);
    Frame();
    Frame();
    EXPECT_NE(LinesText().find("\nline399"), std::string::npos) << LinesText();
}

} // namespace
