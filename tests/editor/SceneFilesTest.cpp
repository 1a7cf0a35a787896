// Scene files beyond the quick-save, in a working folder of their own: opening, new, save as,
// the open file's label, undo of an open, and prefabs saved from the hierarchy and dropped.
#include <filesystem>

#include "EditorUiFixture.h"
#include "editor/EditCommands.h"
#include "editor/EntityFactory.h"
#include "scene/EnvironmentFile.h"
#include "scene/SceneLibrary.h"
#include "support/TestSupport.h"

namespace {

using namespace Lmf;
namespace fs = std::filesystem;

// Runs the scene file commands and dialogs in a temporary working folder and checks the scene, the
// open file's path, the undo history and the files written. Some tests call a command directly and
// look at its effect. The dialog tests click through real frames and read menuCommands and
// state.commandPath instead, since an answered dialog only asks for a command there. Relative
// paths such as "assets/scenes" depend on the folder SetUp switches to, so it changes before the
// base fixture starts and is put back after that ends.
class SceneFilesTest : public LmfTest::EditorUiFixture {
protected:
    void SetUp() override
    {
        previousDirectory = fs::current_path();
        fs::current_path(work.path()); // scene files live under "assets" in the working folder
        EditorUiFixture::SetUp();
    }
    void TearDown() override
    {
        EditorUiFixture::TearDown();
        // Leaves the temporary folder before the work member is destroyed, as some systems refuse
        // to delete the current folder.
        fs::current_path(previousDirectory);
    }

    // A saved scene of tagged entities, with an environment of the given ambient light.
    std::string WriteScene(const std::string& name, std::initializer_list<const char*> tags, float ambient)
    {
        // Saves from a scene and environment of its own, so the test's are left alone.
        Scene other;
        for (const char* tag : tags)
            other.emplace<TagComponent>(other.create(), tag);
        EnvironmentSettings lighting;
        lighting.ambientStrength = ambient;
        const std::string path = std::string(kScenesFolder) + "/" + name;
        // ASSERT_TRUE returns without a value and would not compile in a function that returns a
        // string.
        EXPECT_TRUE(SaveSceneAndEnvironment(other, lighting, path).ok);
        return path;
    }

    // Gives the tags in the view's order, which is not the order of creation: Ground and then Gem
    // are read back as Gem, Ground.
    std::vector<std::string> Tags()
    {
        std::vector<std::string> tags;
        for (const EntityHandle e : scene.view<TagComponent>().entities())
            tags.push_back(scene.get<TagComponent>(e).tag);
        return tags;
    }

    // Clicks "File", then the item of that label in the menu (or in its open sub-menu).
    void ChooseFileItem(std::initializer_list<const char*> path)
    {
        // A fixed point in the menu bar that lies on "File".
        Click(ImVec2(20.0f, 8.0f));
        for (const char* label : path) {
            // Looks in the popup opened last, so each further label is searched for in the
            // sub-menu the previous one opened.
            ImGuiWindow* menu = GImGui->OpenPopupStack.back().Window;
            const auto item = FindItem(menu->Name, ImHashStr(label, 0, menu->ID));
            ASSERT_TRUE(item) << label;
            Click(*item);
        }
        Frame();
    }

    const LmfTest::TempDir work;
    fs::path previousDirectory;
};

TEST_F(SceneFilesTest, OpeningASceneIsOneUndoStepThatAlsoPutsBackWhichFileIsOpen)
{
    scene.emplace<TagComponent>(scene.create(), "Mine");
    const std::string level = WriteScene("Level.json", {"Ground", "Gem"}, 0.7f);
    ASSERT_TRUE(CommandOpenScene(state, scene, environment, level).ok);
    EXPECT_EQ(Tags(), (std::vector<std::string>{"Gem", "Ground"}));
    EXPECT_FLOAT_EQ(environment.ambientStrength, 0.7f);
    // No star after the name: a scene just opened counts as saved.
    EXPECT_EQ(state.openScene.Label(state.history.Unsaved()), "Level.json");

    // One undo takes back the entities and the path together.
    state.Undo(scene, environment);
    EXPECT_EQ(Tags(), std::vector<std::string>{"Mine"});
    EXPECT_EQ(state.openScene.path, kQuickSavePath) << "Ctrl+S would write this scene over Level.json";
    state.Redo(scene, environment);
    EXPECT_EQ(state.openScene.path, level);
    EXPECT_EQ(Tags(), (std::vector<std::string>{"Gem", "Ground"}));
}

TEST_F(SceneFilesTest, ASceneThatDoesNotReadChangesNothing)
{
    scene.emplace<TagComponent>(scene.create(), "Mine");
    // The text stops in the middle of a value, so it cannot be parsed.
    const std::string broken = work.Write("assets/scenes/Broken.json", "[{\"Tag\": ").string();
    const FileResult result = CommandOpenScene(state, scene, environment, "assets/scenes/Broken.json");
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.empty());
    EXPECT_EQ(Tags(), std::vector<std::string>{"Mine"});
    EXPECT_EQ(state.openScene.path, kQuickSavePath);
    // A failed open records no step, so there is nothing to undo.
    EXPECT_EQ(state.history.UndoCount(), 0u);
}

TEST_F(SceneFilesTest, NewSceneEmptiesTheSceneResetsLightingAndUndoes)
{
    scene.emplace<TagComponent>(scene.create(), "Mine");
    environment.ambientStrength = 0.9f;
    // Only the path is set, the file is not loaded; this gives the undo below a path other than
    // the quick-save to bring back.
    state.openScene = {WriteScene("Level.json", {"Gem"}, 0.2f)};
    CommandNewScene(state, scene, environment);
    EXPECT_TRUE(Tags().empty());
    EXPECT_EQ(environment.ambientStrength, EnvironmentSettings{}.ambientStrength);
    // A new scene goes back to the quick-save file and counts as unchanged.
    EXPECT_EQ(state.openScene.Label(state.history.Unsaved()), "QuickSave.json");
    state.Undo(scene, environment);
    EXPECT_EQ(Tags(), std::vector<std::string>{"Mine"});
    EXPECT_FLOAT_EQ(environment.ambientStrength, 0.9f);
    EXPECT_EQ(state.openScene.path, "assets/scenes/Level.json");
}

TEST_F(SceneFilesTest, TheLabelMarksChangesUntilTheSceneIsSaved)
{
    Frame();
    EXPECT_NE(DrawnText("##toolbar").find("QuickSave.json"), std::string::npos);
    CommandCreateEmpty(state, scene);
    Frame();
    EXPECT_NE(DrawnText("##toolbar").find("QuickSave.json*"), std::string::npos);
    ASSERT_TRUE(CommandSaveSceneAs(state, scene, environment, "assets/scenes/Mine.json").ok);
    Frame();
    const std::string toolbar = DrawnText("##toolbar");
    EXPECT_NE(toolbar.find("Mine.json"), std::string::npos);
    // Searches the whole toolbar, which holds no other star.
    EXPECT_EQ(toolbar.find('*'), std::string::npos);
    // The lighting is saved beside the scene, with "environment" put before the extension.
    EXPECT_TRUE(fs::exists("assets/scenes/Mine.environment.json"));
}

TEST_F(SceneFilesTest, SaveSceneAsRefusesANameThatIsNotAPlainFileNameWithOneLine)
{
    ChooseFileItem({"Save Scene As..."});
    ASSERT_NE(Window("Save Scene As"), nullptr);
    // Capturing starts once the dialog is open, so the single line counted below is the refusal.
    LmfTest::StdoutCapture output;
    Type("../escape");
    PressKey(ImGuiKey_Enter);
    const std::string printed = output.Finish();
    EXPECT_NE(printed.find("Scene name refused: "), std::string::npos) << printed;
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    // The refused name asks for no save.
    EXPECT_TRUE(menuCommands.empty());
}

TEST_F(SceneFilesTest, SaveSceneAsAsksBeforeReplacingAnExistingFile)
{
    WriteScene("Level.json", {"Old"}, 0.2f);
    ChooseFileItem({"Save Scene As..."});
    // Typed without the extension, the name still has to be matched with the existing Level.json.
    Type("Level");
    PressKey(ImGuiKey_Enter);
    Frame(); // the dialog takes its size in its first frame
    EXPECT_TRUE(menuCommands.empty()) << "replaced without asking";
    ImGuiWindow* dialog = Window("Replace File");
    ASSERT_NE(dialog, nullptr);
    const auto replace = FindItem("Replace File", ImHashStr("Replace", 0, dialog->ID));
    ASSERT_TRUE(replace);
    Click(*replace);
    // The answer only queues the command and leaves the path for it.
    EXPECT_EQ(menuCommands, std::vector<MenuCommand>{MenuCommand::SaveSceneAs});
    EXPECT_EQ(state.commandPath, "assets/scenes/Level.json");
}

TEST_F(SceneFilesTest, OpenSceneListsSceneFilesAndAsksBeforeDiscardingChanges)
{
    WriteScene("Level.json", {"Gem"}, 0.2f);
    // A prefab that the list must leave out, as it must the environment file that WriteScene saved
    // beside the scene.
    work.Write("assets/prefabs/Gem.json", "[]");
    CommandCreateEmpty(state, scene); // an unsaved change
    // Opens the menu by hand instead of through ChooseFileItem, because the sub-menu's text has to
    // be read before an entry is clicked.
    Click(ImVec2(20.0f, 8.0f));
    ImGuiWindow* fileMenu = GImGui->OpenPopupStack.back().Window;
    const auto open = FindItem(fileMenu->Name, ImHashStr("Open Scene...", 0, fileMenu->ID));
    ASSERT_TRUE(open);
    // Resting the mouse on the entry opens its sub-menu, which must then be the last popup on the
    // stack.
    MoveMouse(*open);
    Frame();
    ImGuiWindow* list = GImGui->OpenPopupStack.back().Window;
    ASSERT_NE(list, fileMenu);
    const std::string listed = DrawnText(list->Name);
    EXPECT_EQ(listed, "\nLevel.json") << "environment files and prefabs are not scenes";
    const auto level = FindItem(list->Name, ImHashStr("Level.json", 0, list->ID));
    ASSERT_TRUE(level);
    Click(*level);
    Frame();
    EXPECT_TRUE(menuCommands.empty()) << "discarded changes without asking";
    ImGuiWindow* dialog = Window("Unsaved Changes");
    ASSERT_NE(dialog, nullptr);
    Click(*FindItem("Unsaved Changes", ImHashStr("Discard", 0, dialog->ID)));
    EXPECT_EQ(menuCommands, std::vector<MenuCommand>{MenuCommand::OpenScene});
    EXPECT_EQ(state.commandPath, "assets/scenes/Level.json");
}

TEST_F(SceneFilesTest, PrefabSavedFromTheHierarchyIsCreatedByADropOnTheSceneView)
{
    const EntityHandle gem = CreateEmptyEntity(scene);
    scene.get<TagComponent>(gem).tag = "Gem";
    scene.get<TransformComponent>(gem).position = {4.0f, 5.0f, 6.0f};
    scene.emplace<ScriptComponent>(gem).path = "assets/scripts/gem.lua";
    // No Gem.json exists yet, so the prefab is written at once, without a dialog.
    RequestSavePrefab(state, scene, gem);
    ASSERT_TRUE(fs::exists("assets/prefabs/Gem.json"));

    DropPath("assets/prefabs/Gem.json", ImVec2(500.0f, 300.0f));
    ASSERT_EQ(scene.size<TagComponent>(), 2u);
    // The drop selects the entity it creates, which is how the copy is found.
    const EntityHandle copy = state.selectedEntity;
    ASSERT_NE(copy, gem);
    EXPECT_EQ(scene.get<TagComponent>(copy).tag, "Gem");
    // The copy keeps the prefab's own position, not the point it was dropped on.
    EXPECT_EQ(scene.get<TransformComponent>(copy).position, glm::vec3(4.0f, 5.0f, 6.0f));
    EXPECT_EQ(scene.get<ScriptComponent>(copy).path, "assets/scripts/gem.lua");
    state.Undo(scene, environment);
    EXPECT_EQ(scene.size<TagComponent>(), 1u);

    // Saving again asks first, since the prefab exists.
    RequestSavePrefab(state, scene, gem);
    Frame();
    EXPECT_NE(Window("Replace File"), nullptr);
}

} // namespace

namespace {

// File > Exit and the window's close button with unsaved changes ask; each answer gives its
// command, and "Cancel" goes on editing.
TEST_F(SceneFilesTest, QuittingWithUnsavedChangesAsksToSaveDiscardOrCancel)
{
    const struct {
        const char* answer;
        std::vector<MenuCommand> commands;
    } cases[] = {
        {"Save", {MenuCommand::SaveAndExit}},
        {"Discard", {MenuCommand::ExitDiscarding}},
        {"Cancel", {}},
    };
    // One unsaved change serves all three cases, since an answer only queues its command and
    // nothing here carries it out.
    CommandCreateEmpty(state, scene);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        menuCommands.clear();
        AskBeforeExit(state);
        // The first frame opens the dialog and gives it its size, the second draws it in place for
        // the click.
        Frame();
        Frame();
        ASSERT_NE(Window("Unsaved Changes"), nullptr);
        EXPECT_NE(DrawnText("Unsaved Changes").find("notsaved.Savethembeforequitting?"), std::string::npos);
        const auto button = DialogButton("Unsaved Changes", c.answer);
        ASSERT_TRUE(button);
        Click(*button);
        Frame();
        EXPECT_EQ(menuCommands, c.commands);
        EXPECT_FALSE(SceneFileDialogOpen(state));
    }
}

// A save marks the open scene saved in edit mode; in play mode a save over the open scene's file
// leaves it changed after STOP, since STOP puts back a scene the file no longer holds.
TEST_F(SceneFilesTest, APlayModeSaveOverTheOpenSceneLeavesItChangedAfterStop)
{
    scene.emplace<CameraComponent>(scene.create());
    const std::string level = WriteScene("Level.json", {"Gem"}, 0.2f);
    // The save goes to the quick-save file in every case. The third case spells that path with
    // "./", so the two must be compared as files and not as text. In the last, the open file is
    // Level.json, which the save does not touch, so nothing is marked changed.
    const struct {
        const char* what;
        std::string open;
        bool playing;
        bool unsavedAfter;
    } cases[] = {
        {"edit mode", kQuickSavePath, false, false},
        {"play mode over the open file", kQuickSavePath, true, true},
        {"play mode over the open file, named otherwise", "assets/scenes/./QuickSave.json", true, true},
        {"play mode, another file open", level, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        state.openScene = {c.open};
        // Begins each case as saved, so a change seen afterwards comes from this case.
        state.history.MarkSaved();
        if (c.playing)
            SwitchPlayMode(sceneState, playRecord, scene, environment, state);
        fs::create_directories(kScenesFolder);
        ASSERT_TRUE(SaveSceneAndEnvironment(scene, environment, kQuickSavePath).ok);
        // The last argument is true only in edit mode, where the scene saved is the one being
        // edited.
        NoteSceneSaved(state, kQuickSavePath, !c.playing);
        if (c.playing)
            SwitchPlayMode(sceneState, playRecord, scene, environment, state);
        // The second switch has left play mode, so the checks below see the scene as STOP put it
        // back.
        ASSERT_EQ(sceneState, SceneState::Edit);
        EXPECT_EQ(state.history.Unsaved(), c.unsavedAfter);
        Frame();
        EXPECT_EQ(DrawnText("##toolbar").find('*') != std::string::npos, c.unsavedAfter);
    }
}

} // namespace
