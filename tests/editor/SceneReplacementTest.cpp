// History around what replaces the whole scene: a load while a widget is still held, and the
// switches between edit and play mode.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "editor/EditCommands.h"
#include "editor/EntityFactory.h"
#include "editor/PlayRecord.h"
#include "scene/EnvironmentFile.h"
#include "scene/SceneFile.h"
#include "support/TestSupport.h"

namespace {

using namespace Lmf;

struct Editor {
    Scene scene;
    EnvironmentSettings environment;
    EditorState state;
    EntityHandle crate = kNullEntity;
    LmfTest::TempDir files;
    std::string scenePath;

    Editor()
    {
        crate = CreateEmptyEntity(scene);
        scene.get<TagComponent>(crate).tag = "Crate";
        scene.get<TagComponent>(CreateEmptyEntity(scene)).tag = "Player";
        state.selectedEntity = crate;
        // Loading it clears the scene, so its entities take the indices of the ones above.
        scenePath = files.Write("QuickSave.json", R"([{"Tag": "Loaded"}, {"Tag": "Also"}])").string();
        files.Write("QuickSave.environment.json", R"({"Ambient": 1, "SkyColor": [1, 0, 0], "SkyTexture": "None",
                                                     "SunColor": [1, 1, 1], "SunDir": [0, -1, 0]})");
    }

    // What Ctrl+L does.
    bool Load()
    {
        return CommandLoadScene(state, scene, environment, "Load QuickSave.json",
                                [this] { return LoadSceneAndEnvironment(scene, environment, scenePath).ok; });
    }
};

// What the user can see: the saved scene, the sky and lighting.
struct Seen {
    std::string sceneText;
    glm::vec3 skyColor;
    float ambient;

    explicit Seen(Editor& e) : skyColor(e.environment.skyColor), ambient(e.environment.ambientStrength)
    {
        EXPECT_TRUE(SaveSceneText(e.scene, sceneText).ok);
    }
    bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& seen, std::ostream* os) { *os << seen.sceneText << "\nambient " << seen.ambient; }

// A widget grabbed before the load and let go after it, as the panels track it: the step opened
// at the grab holds the state before it, and the value changed while it was held.
struct HeldWidgetCase {
    const char* name;
    std::function<void(Editor&)> grabAndChange;
};

const HeldWidgetCase kHeldWidgets[] = {
    {"TagFieldBeingTyped",
     [](Editor& e) {
         e.state.widgetEdit.open = EntityEdited(e.scene, e.crate, e.state.Focus(), "Edit Tag of");
         e.scene.get<TagComponent>(e.crate).tag = "Floating Crate";
     }},
    {"GizmoDrag",
     [](Editor& e) {
         e.state.widgetEdit.open = EntityEdited(e.scene, e.crate, e.state.Focus(), "Move");
         e.scene.get<TransformComponent>(e.crate).position.x = 4.0f;
     }},
    {"SettingsDrag",
     [](Editor& e) {
         e.state.widgetEdit.open = EnvironmentEdited(e.environment, e.state.Focus(), "Edit Ambient");
         e.environment.ambientStrength = 0.75f;
     }},
};

void PrintTo(const HeldWidgetCase& c, std::ostream* os) { *os << c.name; }

class LoadWhileHeld : public ::testing::TestWithParam<HeldWidgetCase> {};

// The held edit becomes its own step before the load, so undo walks back through the load and
// then the edit, and nothing of the old scene lands in the loaded one.
TEST_P(LoadWhileHeld, TheHeldEditIsItsOwnStepBeforeTheLoad)
{
    Editor e;
    const Seen start(e);
    GetParam().grabAndChange(e);
    e.state.widgetEdit.edited = true;
    const Seen edited(e);
    ASSERT_NE(edited, start);

    ASSERT_TRUE(e.Load());
    CommitWidgetEdit(e.state); // let go, as the panels do once no widget is held
    const Seen loaded(e);
    EXPECT_EQ(e.state.history.UndoCount(), 2u);
    EXPECT_EQ(e.state.history.UndoName(), "Load QuickSave.json");

    e.state.Undo(e.scene, e.environment);
    EXPECT_EQ(Seen(e), edited);
    e.state.Undo(e.scene, e.environment);
    EXPECT_EQ(Seen(e), start);
    e.state.Redo(e.scene, e.environment);
    e.state.Redo(e.scene, e.environment);
    EXPECT_EQ(Seen(e), loaded);
    EXPECT_EQ(e.scene.size<TagComponent>(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Widgets, LoadWhileHeld, ::testing::ValuesIn(kHeldWidgets),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LoadWhileHeld, AFailedLoadRecordsNothingButStillClosesTheHeldEdit)
{
    Editor e;
    kHeldWidgets[0].grabAndChange(e);
    e.state.widgetEdit.edited = true;
    e.scenePath = (e.files.path() / "missing.json").string();
    EXPECT_FALSE(e.Load());
    EXPECT_EQ(e.state.history.UndoCount(), 1u);
    EXPECT_EQ(e.state.history.UndoName(), "Edit Tag of \"Crate\"");
}

// History pauses the moment PLAY is pressed and records again the moment STOP is: a load in the
// first frame after either is treated as the mode it lands in.
TEST(PlayAndStop, HistoryPausesAtPlayAndRecordsAgainFromStop)
{
    Editor e;
    SceneState mode = SceneState::Edit;
    std::optional<PlayRecord> record;
    const Seen beforePlay(e);

    SwitchPlayMode(mode, record, e.scene, e.environment, e.state);
    ASSERT_EQ(mode, SceneState::Play);
    ASSERT_TRUE(e.Load());
    EXPECT_FALSE(e.state.history.CanUndo()) << "a load in play mode was recorded";

    SwitchPlayMode(mode, record, e.scene, e.environment, e.state);
    ASSERT_EQ(mode, SceneState::Edit);
    ASSERT_EQ(Seen(e), beforePlay);
    ASSERT_TRUE(e.Load());
    ASSERT_TRUE(e.state.history.CanUndo()) << "the first load after STOP was not recorded";
    e.state.Undo(e.scene, e.environment);
    EXPECT_EQ(Seen(e), beforePlay);
}

TEST(PlayAndStop, AnEditHeldAtPlayIsKeptAndOneHeldAtStopIsDropped)
{
    Editor e;
    SceneState mode = SceneState::Edit;
    std::optional<PlayRecord> record;
    const Seen start(e);
    kHeldWidgets[1].grabAndChange(e); // a gizmo drag, still held when PLAY is pressed
    e.state.widgetEdit.edited = true;
    const Seen moved(e);

    SwitchPlayMode(mode, record, e.scene, e.environment, e.state);
    kHeldWidgets[2].grabAndChange(e); // a settings drag in play mode, held through STOP
    e.state.widgetEdit.edited = true;
    SwitchPlayMode(mode, record, e.scene, e.environment, e.state);
    CommitWidgetEdit(e.state);

    EXPECT_EQ(Seen(e), moved);
    EXPECT_EQ(e.state.history.UndoCount(), 1u);
    e.state.Undo(e.scene, e.environment);
    EXPECT_EQ(Seen(e), start);
}

} // namespace
