// The toolbar, the main menu and the hierarchy, driven through real UI frames.
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "EditorUiFixture.h"
#include "editor/EntityFactory.h"

namespace {

using namespace Lmf;
using HierarchyTest = LmfTest::EditorUiFixture;

TEST_F(HierarchyTest, CreateEmptyThreeTimesListsNewestFirstAndSelectsTheLast)
{
    // The button is looked up once and its point reused, because the rows that each click adds
    // appear below it and do not move it.
    const auto button = FindItem("Hierarchy", ItemId("Hierarchy", {"Create Empty"}));
    ASSERT_TRUE(button);
    for (int i = 0; i < 3; ++i)
        Click(*button);

    const auto created = scene.view<TagComponent>().entities();
    ASSERT_EQ(created.size(), 3u);
    for (const EntityHandle entity : created) {
        EXPECT_EQ(scene.get<TagComponent>(entity).tag, "Entity");
        EXPECT_TRUE(scene.all_of<TransformComponent>(entity));
    }
    EXPECT_EQ(state.selectedEntity, created.front()); // the view lists the newest first

    // Rows appear top to bottom in view order, each labelled "Entity".
    std::vector<ImGuiID> rowIds;
    // Rows that share the label "Entity" cannot be told apart by a label hash. Each id is computed
    // as ImGui does for a pointer id: the handle widened to pointer size and hashed with the
    // window's ID as seed.
    for (const EntityHandle entity : created) {
        const void* ptr = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(entity));
        rowIds.push_back(ImHashData(&ptr, sizeof ptr, Window("Hierarchy")->ID));
    }
    std::vector<ImGuiID> shown;
    // The scan also meets items that are not rows, such as the button, so only known row ids are
    // kept. Their order is kept too, so the comparison below fails on a swapped row as well as on
    // a missing one.
    for (const auto& item : ScanItems(Window("Hierarchy")))
        if (std::find(rowIds.begin(), rowIds.end(), item.id) != rowIds.end())
            shown.push_back(item.id);
    EXPECT_EQ(shown, rowIds);
    EXPECT_EQ(DrawnText("Hierarchy"), "\nHierarchy\nCreateEmpty\nFilter\nEntity\nEntity\nEntity");
}

} // namespace

namespace {

using ToolbarTest = LmfTest::EditorUiFixture;

TEST_F(ToolbarTest, PlayWithoutCameraOpensNoCamAndStaysInEdit)
{
    const auto play = FindItem("##toolbar", ItemId("##toolbar", {"PLAY"}));
    ASSERT_TRUE(play);
    Click(*play);
    Frame();
    EXPECT_EQ(sceneState, SceneState::Edit);
    // Asked outside any window, this looks at the lowest level of the popup stack, so the popup
    // must have been opened directly from the toolbar.
    EXPECT_TRUE(ImGui::IsPopupOpen(ItemId("##toolbar", {"NoCam"}), ImGuiPopupFlags_None));
    // The stack entry gives the popup's window, so the test need not know the name that window
    // goes by.
    ImGuiWindow* popup = GImGui->OpenPopupStack.back().Window;
    EXPECT_NE(DrawnText(popup->Name).find("AjoutezuneCameraaujeupourlancer!"), std::string::npos);
}

TEST_F(ToolbarTest, PlayWithANonPrimaryCameraEntersPlayAndStopReturns)
{
    const EntityHandle camera = CreateEmptyEntity(scene);
    // The only camera is deliberately not primary: its mere presence has to be enough to enter
    // play.
    scene.emplace<CameraComponent>(camera).primary = false;
    const auto play = FindItem("##toolbar", ItemId("##toolbar", {"PLAY"}));
    ASSERT_TRUE(play);
    Click(*play);
    EXPECT_EQ(sceneState, SceneState::Play);
    Frame();
    EXPECT_NE(DrawnText("##toolbar").find("STOP"), std::string::npos);
    // The click reuses PLAY's point, since an id hashed from the label "PLAY" would not find a
    // button that now reads "STOP".
    Click(*play);
    EXPECT_EQ(sceneState, SceneState::Edit);
}

TEST_F(ToolbarTest, FileMenuShowsItsShortcutsAndReportsEachChoiceOncePerClick)
{
    const struct {
        const char* item;
        MenuCommand command;
    } choices[] = {{"Save", MenuCommand::Save}, {"Load", MenuCommand::Load}, {"Exit", MenuCommand::Exit}};
    for (const auto& choice : choices) {
        SCOPED_TRACE(choice.item);
        // The fixture keeps adding to this list, so the previous choice must be dropped before the
        // exact comparison below.
        menuCommands.clear();
        Click(ImVec2(20.0f, 8.0f)); // "File" at the left of the main menu bar
        ImGuiWindow* menu = GImGui->OpenPopupStack.back().Window;
        EXPECT_EQ(DrawnText(menu->Name), "\nNewScene\nOpenScene...\nSaveSceneAs...\nSaveCtrl+S\nLoadCtrl+L\nExit");
        // A menu item's id is its label hashed with the ID of the menu's own window, not that of
        // the menu bar.
        const auto item = FindItem(menu->Name, ImHashStr(choice.item, 0, menu->ID));
        ASSERT_TRUE(item);
        // Opening the menu and hovering over its items during the search must not issue a command.
        EXPECT_TRUE(menuCommands.empty());
        Click(*item);
        // The extra frames would add further entries if the command were repeated after the click.
        for (int frame = 0; frame < 3; ++frame)
            Frame();
        EXPECT_EQ(menuCommands, std::vector<MenuCommand>{choice.command});
        EXPECT_TRUE(GImGui->OpenPopupStack.empty()) << "the menu stayed open";
    }
}

TEST_F(HierarchyTest, TagWithPercentSignIsShownAsWritten)
{
    const EntityHandle entity = scene.create();
    // Used as a format string, this tag would make %d and %s read arguments that were never
    // passed.
    scene.emplace<TagComponent>(entity, "100%d%s");
    Frame();
    EXPECT_NE(DrawnText("Hierarchy").find("\n100%d%s"), std::string::npos);
}

TEST_F(HierarchyTest, ClickingARowSelectsItsEntity)
{
    // The older entity is the target. With the newest listed first it is the second row, so
    // selecting the top row by default would not pass.
    const EntityHandle first = scene.create();
    scene.emplace<TagComponent>(first, "First");
    const EntityHandle second = scene.create();
    scene.emplace<TagComponent>(second, "Second");
    const void* ptr = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(first));
    Frame();
    const auto row = FindItem("Hierarchy", ImHashData(&ptr, sizeof ptr, Window("Hierarchy")->ID));
    ASSERT_TRUE(row);
    Click(ImVec2(row->x + 40.0f, row->y));
    EXPECT_EQ(state.selectedEntity, first);
}

} // namespace

namespace {

using HierarchyClipTest = LmfTest::EditorUiFixture;

// The list submits only the rows in sight, yet every row, scrolled to, is still clickable.
TEST_F(HierarchyClipTest, RowsFarDownTheLongListAreSubmittedOnlyInSightAndStillSelect)
{
    std::vector<EntityHandle> entities;
    for (int i = 0; i < 3000; ++i) {
        entities.push_back(scene.create());
        // The number in each tag is the entity's index in the vector, so a row's text leads back
        // to its handle.
        scene.emplace<TagComponent>(entities.back(), "Crate " + std::to_string(i));
    }
    Frame();
    Frame(); // the scroll range follows the list's height from the frame after it was measured
    ImGuiWindow* window = Window("Hierarchy");
    const std::string shown = DrawnText("Hierarchy");
    EXPECT_NE(shown.find("\nCrate2999"), std::string::npos) << "the newest row comes first";
    EXPECT_LT(std::count(shown.begin(), shown.end(), '\n'), 200) << "only rows in sight are drawn";

    auto rowId = [window](EntityHandle entity) {
        const void* ptr = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(entity));
        return ImHashData(&ptr, sizeof ptr, window->ID);
    };
    // Scrolled to the middle and to the end, a row in the middle of those in sight is clicked:
    // the clipper skipped it in the first frame.
    for (const float scrolledTo : {0.5f, 1.0f}) {
        // This only sets a target that the window takes up when it next begins, so frames must run
        // before the text is read.
        ImGui::SetScrollY(window, scrolledTo * window->ScrollMax.y);
        Frame();
        Frame();
        std::vector<int> inSight;
        std::istringstream lines(DrawnText("Hierarchy"));
        // Only lines starting with "Crate" count, which leaves out the title, button and filter.
        // "Crate1500" without its first five characters gives index 1500.
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("Crate", 0) == 0)
                inSight.push_back(std::stoi(line.substr(5)));
        // With at least three rows the middle one has a neighbour on both sides, so it is not a
        // row cut off at the edge: three rows give position 1.
        ASSERT_GT(inSight.size(), 2u);
        const int index = inSight[inSight.size() / 2];
        EXPECT_LT(index, 2900) << "scrolled well past the first rows";
        const auto row = FindItem("Hierarchy", rowId(entities[static_cast<std::size_t>(index)]));
        ASSERT_TRUE(row) << "Crate " << index;
        Click(ImVec2(row->x + 40.0f, row->y));
        EXPECT_EQ(state.selectedEntity, entities[static_cast<std::size_t>(index)]) << "Crate " << index;
    }
    // The last pass left the list at its end. No number is written with a leading zero, so this
    // text can only match the first entity created.
    EXPECT_NE(DrawnText("Hierarchy").find("\nCrate0"), std::string::npos) << "the oldest row comes last";
}

} // namespace
