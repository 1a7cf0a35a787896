// Undo and redo through real UI frames: one step per widget held over many frames, the keys,
// the Edit menu and the context menus of the hierarchy and the inspector.
#include <algorithm>

#include <GLFW/glfw3.h>

#include "EditorUiFixture.h"
#include "editor/EditCommands.h"
#include "editor/EntityFactory.h"
#include "scene/EnvironmentFile.h"
#include "scene/SceneFile.h"
#include "support/TestSupport.h"

namespace {

using namespace Lmf;

class UndoUiTest : public LmfTest::EditorUiFixture {
protected:
    void SetUp() override
    {
        EditorUiFixture::SetUp();
        entity = CreateEmptyEntity(scene);
        scene.get<TransformComponent>(entity).position = {0.5f, 1.5f, 0.0f};
        state.selectedEntity = entity;
        Frame();
    }
    glm::vec3 Position() { return scene.get<TransformComponent>(entity).position; }
    void ControlKey(ImGuiKey key, bool shift = false)
    {
        ImGuiIO& io = ImGui::GetIO();
        io.KeyCtrl = true;
        io.KeyShift = shift;
        PressKey(key);
        io.KeyCtrl = io.KeyShift = false;
    }
    // The back end's index for keys Dear ImGui has no name for.
    void PressGlfwKey(int key, bool control)
    {
        ImGuiIO& io = ImGui::GetIO();
        io.KeyCtrl = control;
        io.KeysDown[key] = true;
        Frame();
        io.KeysDown[key] = false;
        io.KeyCtrl = false;
        Frame();
    }
    void RightClick(ImVec2 at)
    {
        MoveMouse(at);
        ImGui::GetIO().MouseDown[1] = true;
        Frame();
        ImGui::GetIO().MouseDown[1] = false;
        Frame();
        Frame();
    }
    // Clicks the item labelled label in the popup that is open.
    void ChooseInPopup(const char* label)
    {
        ASSERT_FALSE(GImGui->OpenPopupStack.empty());
        ImGuiWindow* popup = GImGui->OpenPopupStack.back().Window;
        ASSERT_TRUE(popup);
        const auto item = FindItem(popup->Name, ImHashStr(label, 0, popup->ID));
        ASSERT_TRUE(item) << label;
        Click(*item);
    }
    ImVec2 HierarchyRow(int row) const
    {
        const ImRect area = Window("Hierarchy")->InnerRect;
        const float rowHeight = ImGui::GetFontSize() + ImGui::GetStyle().FramePadding.y * 2.0f;
        // Below "Create Empty" and the filter field, each a frame high, and the separator.
        const float firstRow = area.Min.y + 2.0f * rowHeight + ImGui::GetStyle().ItemSpacing.y * 3.0f + 1.0f;
        return ImVec2(area.Min.x + 40.0f, firstRow + (row + 0.5f) * (rowHeight + ImGui::GetStyle().ItemSpacing.y));
    }

    // A widget held over many frames: a field, a settings field, the gizmo.
    struct HeldWidget {
        const char* what;
        const char* stepName;
        std::function<ImVec2()> grab;
        std::function<float()> value;
    };
    std::vector<HeldWidget> HeldWidgets();
    // Clicks "File", then the item of that label.
    void ChooseFileItem(const char* label)
    {
        Click(ImVec2(20.0f, 8.0f));
        ImGuiWindow* menu = GImGui->OpenPopupStack.back().Window;
        const auto item = FindItem(menu->Name, ImHashStr(label, 0, menu->ID));
        ASSERT_TRUE(item) << label;
        Click(*item);
        Frame();
    }

    EntityHandle entity = kNullEntity;
};

std::vector<UndoUiTest::HeldWidget> UndoUiTest::HeldWidgets()
{
    const auto positionX = [this] { return Position().x; };
    if (!scene.all_of<MeshComponent>(entity)) // for its "Color", with room to grow
        scene.emplace<MeshComponent>(entity).color = {0.2f, 0.5f, 0.5f};
    return {
        {"inspector Pos", "Edit Pos of \"Entity\"",
         [this] {
             const int x = 0; // the first of the three fields, pushed as an integer id
             return *FindItem("Inspector", ImHashData(&x, sizeof x, ItemId("Inspector", {"Transform", "Pos"})));
         },
         positionX},
        {"inspector mesh Color", "Edit Color of \"Entity\"",
         [this] {
             return *FindItem("Inspector", ItemId("Inspector", {"Mesh", "Color", "##X"}));
         },
         [this] { return scene.get<MeshComponent>(entity).color.r; }},
        {"settings Ambient", "Edit Ambient", [this] { return *FindItem("Settings", ItemId("Settings", {"Ambient"})); },
         [this] { return environment.ambientStrength; }},
        {"gizmo X arrow", "Move \"Entity\"",
         [this] {
             const GizmoView view = SceneView();
             const auto gizmo = ComputeGizmoGeometry(view, scene.get<TransformComponent>(entity));
             const auto point = ProjectToScreen(view, gizmo->center + gizmo->axes[0] * gizmo->length * 0.7f);
             return ImVec2(point->x, point->y);
         },
         positionX},
    };
}

TEST_F(UndoUiTest, AWidgetHeldOverManyFramesIsOneStep)
{
    for (const auto& c : HeldWidgets()) {
        SCOPED_TRACE(c.what);
        scene.get<TransformComponent>(entity).position = {0.5f, 1.5f, 0.0f}; // in view of the gizmo
        Frame();
        const std::size_t steps = state.history.UndoCount();
        const float start = c.value();
        const ImVec2 from = c.grab();
        Drag(from, ImVec2(from.x + 60.0f, from.y)); // a dozen frames of movement
        const float dragged = c.value();
        ASSERT_NE(dragged, start);
        EXPECT_EQ(state.history.UndoCount(), steps + 1);
        EXPECT_EQ(state.history.UndoName(), c.stepName);
        ControlKey(ImGuiKey_Z);
        EXPECT_EQ(c.value(), start);
        ControlKey(ImGuiKey_Y);
        EXPECT_EQ(c.value(), dragged);
    }
}

// A box collider's layer (a slider) and one of its mask's sixteen boxes, one step each, under
// "Layers", which is folded at first.
TEST_F(UndoUiTest, LayerAndMaskEditsAreStepsThatUndo)
{
    const BoxColliderComponent& collider = scene.emplace<BoxColliderComponent>(entity);
    Frame();
    const auto layers = FindItem("Inspector", ItemId("Inspector", {"Box Collider", "Layers"}));
    ASSERT_TRUE(layers);
    Click(*layers); // unfolds them
    Frame();
    // Indented under the node, and the boxes side by side: looked for across the panel.
    const auto layer = FindItemAcross("Inspector", ItemId("Inspector", {"Box Collider", "Layers", "Layer"}));
    const auto layerThree = FindItemAcross("Inspector", ItemId("Inspector", {"Box Collider", "Layers", "3##Mask3"}));
    ASSERT_TRUE(layer);
    ASSERT_TRUE(layerThree);
    const std::size_t steps = state.history.UndoCount();

    Drag(*layer, ImVec2(layer->x + 400.0f, layer->y));
    EXPECT_EQ(collider.layer, 16); // the slider stops at the last layer
    Click(*layerThree);
    EXPECT_EQ(collider.mask, 65535 & ~4);
    EXPECT_EQ(state.history.UndoCount(), steps + 2);
    EXPECT_EQ(state.history.UndoName(), "Edit Mask of \"Entity\"");

    ControlKey(ImGuiKey_Z);
    EXPECT_EQ(scene.get<BoxColliderComponent>(entity).mask, 65535);
    ControlKey(ImGuiKey_Z);
    EXPECT_EQ(scene.get<BoxColliderComponent>(entity).layer, 1);
}

// Every recorded step marks the scene changed, so "New Scene" asks before discarding it.
TEST_F(UndoUiTest, ADraggedWidgetMarksTheSceneChangedAndNewSceneAsks)
{
    for (const auto& c : HeldWidgets()) {
        SCOPED_TRACE(c.what);
        scene.get<TransformComponent>(entity).position = {0.5f, 1.5f, 0.0f};
        state.history.MarkSaved(); // as just after a save
        Frame();
        const ImVec2 from = c.grab();
        Drag(from, ImVec2(from.x + 60.0f, from.y));
        ASSERT_EQ(state.history.UndoName(), c.stepName);
        EXPECT_NE(DrawnText("##toolbar").find("QuickSave.json*"), std::string::npos);
        ChooseFileItem("New Scene");
        EXPECT_TRUE(menuCommands.empty()) << "the drag was discarded without asking";
        EXPECT_EQ(state.sceneQuestion.kind, SceneFileQuestion::Kind::DiscardForNew);
        const auto cancel = DialogButton("Unsaved Changes", "Cancel");
        ASSERT_TRUE(cancel);
        Click(*cancel);
        EXPECT_EQ(state.sceneQuestion.kind, SceneFileQuestion::Kind::None);
    }
}

// With a dialog open the editor's keys wait: none of them touches the scene behind it.
TEST_F(UndoUiTest, EditorKeysWaitWhileADialogIsOpen)
{
    const LmfTest::CurrentTempDir work; // prefabs are written under its assets/
    work.Write("assets/prefabs/Entity.json", "[]");
    CommandCreateEmpty(state, scene); // a step to undo, and unsaved changes
    const EntityHandle created = state.selectedEntity;
    state.Undo(scene, environment); // and one to redo
    state.selectedEntity = entity;
    const struct {
        const char* dialog;
        std::function<void()> open;
    } dialogs[] = {
        {"Replace File", [&] { RequestSavePrefab(state, scene, entity); }},
        {"Unsaved Changes", [&] { AskBeforeExit(state); }},
    };
    const struct {
        const char* what;
        std::function<void()> press;
    } keys[] = {
        {"Delete", [&] { PressKey(ImGuiKey_Delete); }},
        {"Ctrl+Z", [&] { ControlKey(ImGuiKey_Z); }},
        {"Ctrl+Y", [&] { ControlKey(ImGuiKey_Y); }},
        {"Ctrl+D", [&] { PressGlfwKey(GLFW_KEY_D, true); }},
    };
    for (const auto& d : dialogs) {
        d.open();
        Frame();
        ASSERT_NE(Window(d.dialog), nullptr);
        for (const auto& k : keys) {
            SCOPED_TRACE(std::string(d.dialog) + ", " + k.what);
            k.press();
            EXPECT_TRUE(scene.valid(entity));
            EXPECT_FALSE(scene.valid(created));
            EXPECT_EQ(scene.size<TagComponent>(), 1u);
            EXPECT_EQ(state.history.UndoCount(), 0u);
            EXPECT_EQ(state.history.RedoCount(), 1u);
        }
        const auto cancel = DialogButton(d.dialog, "Cancel");
        ASSERT_TRUE(cancel);
        Click(*cancel);
    }
    // Once it is answered the keys act again.
    PressKey(ImGuiKey_Delete);
    EXPECT_FALSE(scene.valid(entity));
}

// An entity that went while its prefab's "Replace File" waited: the answer says so in one line
// and the file stays as it was.
TEST_F(UndoUiTest, ReplacingThePrefabOfAnEntityThatIsGoneSaysSo)
{
    const LmfTest::CurrentTempDir work; // prefabs are written under its assets/
    work.Write("assets/prefabs/Entity.json", "[]");
    RequestSavePrefab(state, scene, entity);
    Frame();
    scene.destroy(entity);
    const auto replace = DialogButton("Replace File", "Replace");
    ASSERT_TRUE(replace);
    LmfTest::StdoutCapture out;
    Click(*replace);
    const std::string printed = out.Finish();
    EXPECT_NE(printed.find("Prefab not saved: its entity no longer exists"), std::string::npos) << printed;
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    EXPECT_EQ(LmfTest::ReadFile("assets/prefabs/Entity.json"), "[]");
}

TEST_F(UndoUiTest, TypingIsOneStepAndControlZWhileTypingBelongsToTheField)
{
    const auto tag = FindItem("Inspector", ItemId("Inspector", {"Tag"}));
    ASSERT_TRUE(tag);
    Click(*tag);
    Type("AB");
    ControlKey(ImGuiKey_Z); // the field's own undo, not the scene's
    // Still zero, because the edit has not ended: the step appears once Enter closes the field.
    EXPECT_EQ(state.history.UndoCount(), 0u);
    Type("C");
    PressKey(ImGuiKey_Enter);
    const std::string typed = scene.get<TagComponent>(entity).tag;
    ASSERT_NE(typed, "Entity");
    EXPECT_EQ(state.history.UndoCount(), 1u);
    // The step is named after the tag the entity had before the edit, not the typed one.
    EXPECT_EQ(state.history.UndoName(), "Edit Tag of \"Entity\"");
    ControlKey(ImGuiKey_Z);
    EXPECT_EQ(scene.get<TagComponent>(entity).tag, "Entity");
    ControlKey(ImGuiKey_Z, true); // Ctrl+Shift+Z redoes
    EXPECT_EQ(scene.get<TagComponent>(entity).tag, typed);
}

TEST_F(UndoUiTest, DeleteAndControlDActOnTheSelectionAndUndo)
{
    PressGlfwKey(GLFW_KEY_D, true);
    const EntityHandle copy = state.selectedEntity;
    ASSERT_NE(copy, entity);
    EXPECT_EQ(scene.get<TagComponent>(copy).tag, "Entity");
    EXPECT_EQ(scene.get<TransformComponent>(copy).position, Position());
    PressKey(ImGuiKey_Delete);
    EXPECT_FALSE(scene.valid(copy));
    EXPECT_EQ(state.selectedEntity, kNullEntity);
    // Steps come back in reverse order: this undoes the delete, and the copy must return under the
    // same handle and be selected again. The next undo takes back the duplication and returns the
    // selection to the original.
    ControlKey(ImGuiKey_Z);
    EXPECT_TRUE(scene.valid(copy));
    EXPECT_EQ(state.selectedEntity, copy);
    ControlKey(ImGuiKey_Z);
    EXPECT_FALSE(scene.valid(copy));
    EXPECT_EQ(state.selectedEntity, entity);
}

TEST_F(UndoUiTest, ContextMenusDuplicateDeleteAndRemoveComponents)
{
    RightClick(HierarchyRow(0));
    ChooseInPopup("Duplicate");
    EXPECT_EQ(scene.size<TagComponent>(), 2u);
    const EntityHandle copy = state.selectedEntity;
    ASSERT_NE(copy, entity);

    RightClick(HierarchyRow(1)); // the original, now below its copy
    ChooseInPopup("Delete");
    EXPECT_FALSE(scene.valid(entity));
    EXPECT_TRUE(scene.valid(copy));

    // Added straight to the scene, so it is no step of its own: the history holds the duplicate,
    // the delete and, below, the component's removal.
    scene.emplace<CameraComponent>(copy);
    Frame();
    const auto header = FindItem("Inspector", ItemId("Inspector", {"Camera"}));
    ASSERT_TRUE(header);
    RightClick(*header);
    ChooseInPopup("Remove Component");
    EXPECT_FALSE(scene.all_of<CameraComponent>(copy));

    const auto transform = FindItem("Inspector", ItemId("Inspector", {"Transform"}));
    ASSERT_TRUE(transform);
    RightClick(*transform); // the transform cannot be removed: no menu
    EXPECT_TRUE(GImGui->OpenPopupStack.empty());

    ControlKey(ImGuiKey_Z);
    EXPECT_TRUE(scene.all_of<CameraComponent>(copy));
    ControlKey(ImGuiKey_Z);
    EXPECT_TRUE(scene.valid(entity));
    // Order counts too: the revived original must return to its place after the copy.
    EXPECT_EQ(scene.view<TagComponent>().entities(), (std::vector<EntityHandle>{copy, entity}));
}

TEST_F(UndoUiTest, EditMenuItemsNameTheirStepsAndUndoAndRedo)
{
    const auto openEdit = [this] {
        Click(ImVec2(Window("##MainMenuBar")->Pos.x + 50.0f, ImGui::GetFrameHeight() * 0.5f)); // "Edit"
        Frame();
    };
    // The menu's text without blanks, as DrawnText reads it.
    const auto shown = [this] { return DrawnText(GImGui->OpenPopupStack.back().Window->Name); };
    const std::size_t before = scene.size<TagComponent>();
    const auto create = FindItem("Hierarchy", ItemId("Hierarchy", {"Create Empty"}));
    ASSERT_TRUE(create);
    Click(*create);
    EXPECT_EQ(scene.size<TagComponent>(), before + 1);
    openEdit();
    // Nothing has been undone yet, so Redo names no step. After the undo below, the name moves
    // from Undo to Redo.
    EXPECT_EQ(shown(), "\nUndoCreate\"Entity\"Ctrl+Z\nRedoCtrl+Y");
    // Dear ImGui hashes a label only from "###" on, so this finds the item whatever step name it
    // shows.
    ChooseInPopup("###Undo");
    EXPECT_EQ(scene.size<TagComponent>(), before);
    EXPECT_FALSE(state.history.CanUndo());
    openEdit();
    EXPECT_EQ(shown(), "\nUndoCtrl+Z\nRedoCreate\"Entity\"Ctrl+Y");
    ChooseInPopup("###Redo");
    EXPECT_EQ(scene.size<TagComponent>(), before + 1);
}

TEST_F(UndoUiTest, TheShadowsBoxTurnsTheSunsShadowsOnAsOneStep)
{
    const auto box = FindItem("Settings", ItemId("Settings", {"Shadows"}));
    ASSERT_TRUE(box);
    ASSERT_FALSE(environment.shadows);
    Click(*box);
    EXPECT_TRUE(environment.shadows);
    state.Undo(scene, environment);
    EXPECT_FALSE(environment.shadows);
    state.Redo(scene, environment);
    EXPECT_TRUE(environment.shadows);
    Click(*box);
    EXPECT_FALSE(environment.shadows);
}

// A settings drag held while Ctrl+L loads: what it changed before the load is one step, the load
// another, and what it changes in the loaded scene while still held a third.
TEST_F(UndoUiTest, ASettingsDragHeldAcrossALoadSplitsAroundIt)
{
    LmfTest::TempDir dir;
    const std::string path = dir.Write("QuickSave.json", R"([{"Tag": "Loaded"}])").string();
    dir.Write("QuickSave.environment.json", R"({"Ambient": 0.5, "SkyColor": [1, 0, 0], "SkyTexture": "None",
                                                "SunColor": [1, 1, 1], "SunDir": [0, -1, 0]})");
    const float start = environment.ambientStrength;
    const ImVec2 from = *FindItem("Settings", ItemId("Settings", {"Ambient"}));
    MoveMouse(from);
    Press();
    // Six moves of 10 pixels take the mouse 60 to the right, and the button stays down through the
    // load.
    for (int i = 1; i <= 6; ++i)
        MoveMouse(ImVec2(from.x + 10.0f * i, from.y));
    const float dragged = environment.ambientStrength;
    ASSERT_NE(dragged, start);

    // The command is called directly, so the load comes in the middle of the drag and reads the
    // file in the temporary directory.
    ASSERT_TRUE(CommandLoadScene(state, scene, environment, "Load QuickSave.json",
                                 [&] { return LoadSceneAndEnvironment(scene, environment, path).ok; }));
    // The mouse goes back from 50 to 0 pixels off the start, changing the loaded value of 0.5.
    for (int i = 1; i <= 6; ++i)
        MoveMouse(ImVec2(from.x + 60.0f - 10.0f * i, from.y));
    Release();
    const float draggedAfterLoad = environment.ambientStrength;
    ASSERT_NE(draggedAfterLoad, 0.5f);

    EXPECT_EQ(state.history.UndoCount(), 3u);
    // Undoing the drag's second part gives the loaded 0.5, undoing the load gives the value
    // dragged to before it, and undoing the first part gives the start.
    for (const float expected : {0.5f, dragged, start}) {
        ControlKey(ImGuiKey_Z);
        EXPECT_EQ(environment.ambientStrength, expected);
    }
    EXPECT_EQ(scene.size<TagComponent>(), 1u);
    EXPECT_TRUE(scene.valid(entity));
}

// PLAY and STOP switch history's pause at once: a Ctrl+L served before the first frame after
// STOP is recorded.
TEST_F(UndoUiTest, ALoadRightAfterStopIsRecorded)
{
    LmfTest::TempDir dir;
    const std::string path = dir.Write("QuickSave.json", R"([{"Tag": "Loaded"}])").string();
    scene.emplace<CameraComponent>(entity);
    Frame();
    const auto button = FindItem("##toolbar", ItemId("##toolbar", {"PLAY"}));
    ASSERT_TRUE(button);
    Click(*button);
    ASSERT_EQ(sceneState, SceneState::Play);
    Frame();
    // The position found for PLAY is used again, so no second lookup by label is needed.
    Click(*button); // STOP, in the same place
    ASSERT_EQ(sceneState, SceneState::Edit);

    // No further Frame() is run between the click and this load, as it would give the pause time
    // to catch up and hide a late switch.
    ASSERT_TRUE(CommandLoadScene(state, scene, environment, "Load QuickSave.json",
                                 [&] { return LoadSceneAndEnvironment(scene, environment, path).ok; }));
    EXPECT_EQ(state.history.UndoName(), "Load QuickSave.json");
    ControlKey(ImGuiKey_Z);
    EXPECT_TRUE(scene.valid(entity));
    EXPECT_EQ(scene.get<TagComponent>(entity).tag, "Entity");
}

} // namespace
