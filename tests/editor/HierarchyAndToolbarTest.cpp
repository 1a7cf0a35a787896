// The toolbar, the main menu and the hierarchy, driven through real UI frames.
#include <algorithm>
#include <vector>

#include "EditorUiFixture.h"
#include "editor/EntityFactory.h"

namespace {

using namespace Lmf;
using HierarchyTest = LmfTest::EditorUiFixture;

TEST_F(HierarchyTest, CreateEmptyThreeTimesListsNewestFirstAndSelectsTheLast)
{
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
    for (const EntityHandle entity : created) {
        const void* ptr = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(entity));
        rowIds.push_back(ImHashData(&ptr, sizeof ptr, Window("Hierarchy")->ID));
    }
    std::vector<ImGuiID> shown;
    for (const auto& item : ScanItems(Window("Hierarchy")))
        if (std::find(rowIds.begin(), rowIds.end(), item.id) != rowIds.end())
            shown.push_back(item.id);
    EXPECT_EQ(shown, rowIds);
    EXPECT_EQ(DrawnText("Hierarchy"), "\nHierarchy\nCreateEmpty\nEntity\nEntity\nEntity");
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
    EXPECT_TRUE(ImGui::IsPopupOpen(ItemId("##toolbar", {"NoCam"}), ImGuiPopupFlags_None));
    ImGuiWindow* popup = GImGui->OpenPopupStack.back().Window;
    EXPECT_NE(DrawnText(popup->Name).find("AjoutezuneCameraaujeupourlancer!"), std::string::npos);
}

TEST_F(ToolbarTest, PlayWithANonPrimaryCameraEntersPlayAndStopReturns)
{
    const EntityHandle camera = CreateEmptyEntity(scene);
    scene.emplace<CameraComponent>(camera).primary = false;
    const auto play = FindItem("##toolbar", ItemId("##toolbar", {"PLAY"}));
    ASSERT_TRUE(play);
    Click(*play);
    EXPECT_EQ(sceneState, SceneState::Play);
    Frame();
    EXPECT_NE(DrawnText("##toolbar").find("STOP"), std::string::npos);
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
        menuCommands.clear();
        Click(ImVec2(20.0f, 8.0f)); // "File" at the left of the main menu bar
        ImGuiWindow* menu = GImGui->OpenPopupStack.back().Window;
        EXPECT_EQ(DrawnText(menu->Name), "\nSaveCtrl+S\nLoadCtrl+L\nExit");
        const auto item = FindItem(menu->Name, ImHashStr(choice.item, 0, menu->ID));
        ASSERT_TRUE(item);
        EXPECT_TRUE(menuCommands.empty());
        Click(*item);
        for (int frame = 0; frame < 3; ++frame)
            Frame();
        EXPECT_EQ(menuCommands, std::vector<MenuCommand>{choice.command});
        EXPECT_TRUE(GImGui->OpenPopupStack.empty()) << "the menu stayed open";
    }
}

TEST_F(HierarchyTest, TagWithPercentSignIsShownAsWritten)
{
    const EntityHandle entity = scene.create();
    scene.emplace<TagComponent>(entity, "100%d%s");
    Frame();
    EXPECT_NE(DrawnText("Hierarchy").find("\n100%d%s"), std::string::npos);
}

TEST_F(HierarchyTest, ClickingARowSelectsItsEntity)
{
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
