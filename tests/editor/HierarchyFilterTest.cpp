// The "Hierarchy" filter through real UI frames: typing narrows the rows to the tags holding the
// text, Escape empties it, and the selection outlives its row being filtered out.
#include <sstream>
#include <string>
#include <vector>

#include "EditorUiFixture.h"
#include "editor/HierarchyFilter.h"

namespace {

using namespace Lmf;

TEST(HierarchyFilter, ATagMatchesWhenItHoldsTheTextInAnyCase)
{
    const struct {
        const char* tag;
        const char* filter;
        bool matches;
    } cases[] = {
        {"Brick", "", true},          {"", "", true},           {"Brick 12", "brick", true},
        {"Left Paddle", "PAD", true}, {"Brick", "Bricks", false}, {"Ball", "bx", false},
        {"", "a", false},             {"100%d", "%d", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TagMatchesFilter(c.tag, c.filter), c.matches) << '"' << c.tag << "\" by \"" << c.filter << '"';
}

class HierarchyFilterTest : public LmfTest::EditorUiFixture {
protected:
    EntityHandle Tagged(const char* tag)
    {
        const EntityHandle entity = scene.create();
        scene.emplace<TagComponent>(entity, tag);
        return entity;
    }
    // The rows' names as drawn, top to bottom (the lines after the filter field's).
    std::vector<std::string> Rows() const
    {
        std::istringstream lines(DrawnText("Hierarchy"));
        std::vector<std::string> rows;
        std::string line;
        bool afterFilter = false;
        while (std::getline(lines, line)) {
            if (afterFilter && !line.empty())
                rows.push_back(line);
            afterFilter = afterFilter || line == "CreateEmpty";
        }
        return rows;
    }
    void ClickFilter()
    {
        const auto field = FindItem("Hierarchy", ItemId("Hierarchy", {"##Filter"}));
        ASSERT_TRUE(field);
        Click(*field);
    }
};

TEST_F(HierarchyFilterTest, TypingNarrowsTheRowsAndEscapeBringsThemBack)
{
    for (const char* tag : {"Brick", "Paddle", "Brick", "Ball", "Red brick"})
        Tagged(tag);
    Frame();
    ASSERT_EQ(Rows(), (std::vector<std::string>{"Filter", "Redbrick", "Ball", "Brick", "Paddle", "Brick"}))
        << "the empty field shows its hint, then every row";

    ASSERT_NO_FATAL_FAILURE(ClickFilter());
    Type("bri");
    Frame();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"bri", "Redbrick", "Brick", "Brick"}));

    // Escape in the field empties it, though the field on its own would only undo this edit.
    PressKey(ImGuiKey_Escape);
    Frame();
    EXPECT_STREQ(state.hierarchyFilter, "");
    EXPECT_EQ(Rows().size(), 6u);

    // And over the panel once the field has let go.
    ASSERT_NO_FATAL_FAILURE(ClickFilter());
    Type("pad");
    PressKey(ImGuiKey_Enter);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"pad", "Paddle"}));
    PressKey(ImGuiKey_Escape);
    EXPECT_STREQ(state.hierarchyFilter, "");
}

TEST_F(HierarchyFilterTest, TheSelectionStaysWhileItsRowIsFilteredOut)
{
    const EntityHandle paddle = Tagged("Paddle");
    Tagged("Brick");
    state.selectedEntity = paddle;
    Frame();
    ASSERT_NO_FATAL_FAILURE(ClickFilter());
    Type("brick");
    PressKey(ImGuiKey_Enter);
    ASSERT_EQ(Rows(), (std::vector<std::string>{"brick", "Brick"}));
    EXPECT_EQ(state.selectedEntity, paddle);
    EXPECT_NE(DrawnText("Inspector").find("Paddle"), std::string::npos) << "the inspector still shows it";

    // A pick of a row filtered out asks to reveal it: nothing scrolls, nothing is lost.
    state.revealSelection = true;
    Frame();
    EXPECT_FALSE(state.revealSelection);
    EXPECT_EQ(state.selectedEntity, paddle);
}

} // namespace
