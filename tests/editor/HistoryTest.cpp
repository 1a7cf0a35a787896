// Undo and redo of every kind of editor step: after undo the scene saves the same bytes, lists
// its entities in the same order and the selection is back; redo and undo again repeat it.
#include <functional>

#include <gtest/gtest.h>

#include "editor/EditCommands.h"
#include "scene/EnvironmentFile.h"
#include "scene/SceneFile.h"
#include "support/TestSupport.h"

namespace {

using namespace Lmf;

// Checks that undo and redo are exact inverses of an edit. Each test builds the same four-entity
// world, and most compare full snapshots of it taken before and after. A table of edits drives one
// parameterised test, in which every row must record a single named step. The remaining tests
// cover released focus, chains of steps, the limit on kept steps and the paused history. All edits
// go through the shared editor state, whose history then replays them onto the same scene and
// environment.
struct World {
    Scene scene;
    EnvironmentSettings environment;
    EditorState state;
    std::vector<EntityHandle> e; // in creation order

    World()
    {
        for (const char* tag : {"Camera", "Crate", "Hero", "Lamp"}) {
            e.push_back(scene.create());
            scene.emplace<TagComponent>(e.back(), tag);
            // The size is read after the push, so the heights run from 1 for Camera to 4 for Lamp.
            // Distinct values make a transform restored to the wrong entity show up in the saved
            // text.
            scene.emplace<TransformComponent>(e.back()).position.y = static_cast<float>(e.size());
        }
        scene.emplace<CameraComponent>(e[0]);
        scene.emplace<BoxColliderComponent>(e[1]);
        scene.emplace<RigidBodyComponent>(e[1]);
        MeshComponent& hero = scene.emplace<MeshComponent>(e[2]);
        hero.path = "hero.gltf";
        hero.clips = {{"Walk", 1, 0.0f, 30.0f, true, 1.0f}, {"Wave", 2, 5.0f, 9.0f, false, 2.0f}};
        scene.emplace<MaterialComponent>(e[2]);
        // Hero already has its mesh, so meshes are added in the reverse of creation order. An undo
        // that rebuilt them by entity order could not pass for an exact one by luck.
        scene.emplace<MeshComponent>(e[1]).path = "crate.obj";
        scene.emplace<PointLightComponent>(e[3]);
        // Selection and animation editor both point at Hero, so deleting Hero puts all three focus
        // fields at stake.
        state.selectedEntity = e[2];
        state.animationEntity = e[2];
        state.showAnimationEditor = true;
    }
};

// Uses EXPECT because ASSERT needs a function returning void. A failed save is reported, and the
// comparison then goes on with whatever text there is.
std::string SavedText(Scene& scene)
{
    std::string text;
    EXPECT_TRUE(SaveSceneText(scene, text).ok);
    return text;
}

// What the user can see of the world: the saved files, the hierarchy and the focus.
struct Seen {
    std::string sceneText;
    std::string environmentText;
    // Handles are compared, not tags, so undoing a delete must bring back the same handle at the
    // same place in the order.
    std::vector<EntityHandle> hierarchy;
    EntityHandle selected;
    EntityHandle animation;
    bool animationOpen;

    explicit Seen(World& w)
        : sceneText(SavedText(w.scene)),
          environmentText(WriteEnvironmentDocument(w.environment).dump(4)),
          hierarchy(w.scene.view<TagComponent>().entities()), selected(w.state.selectedEntity),
          animation(w.state.animationEntity), animationOpen(w.state.showAnimationEditor)
    {
    }
    // Compares member by member. C++20 also derives the != that ASSERT_NE needs from it.
    bool operator==(const Seen&) const = default;
};

// GoogleTest finds this by argument lookup when a comparison fails. Handles and focus take part in
// the comparison but are not printed.
void PrintTo(const Seen& seen, std::ostream* os) { *os << seen.sceneText << "\n" << seen.environmentText; }

struct StepCase {
    // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    const char* stepName; // as the "Edit" menu shows it
    std::function<void(World&)> edit;
};

// A new row must change something that Seen records and must add exactly one step, since the test
// expects nothing left to undo after a single undo.
const StepCase kSteps[] = {
    {"CreateEmpty", "Create \"Entity\"", [](World& w) { CommandCreateEmpty(w.state, w.scene); }},
    {"DropModel", "Create \"robot\"",
     [](World& w) { CommandCreateModel(w.state, w.scene, "assets/models/robot.fbx"); }},
    {"DuplicateWithClips", "Duplicate \"Hero\"", [](World& w) { CommandDuplicate(w.state, w.scene, w.e[2]); }},
    {"DeleteFromTheMiddle", "Delete \"Crate\"", [](World& w) { CommandDelete(w.state, w.scene, w.e[1]); }},
    {"DeleteTheSelectedAnimatedEntity", "Delete \"Hero\"", [](World& w) { CommandDelete(w.state, w.scene, w.e[2]); }},
    {"DeleteTheOldest", "Delete \"Camera\"", [](World& w) { CommandDelete(w.state, w.scene, w.e[0]); }},
    {"AddComponent", "Add Script to \"Lamp\"",
     [](World& w) {
         // The text passed is only a prefix. The command adds the quoted tag, so "Add Script to"
         // on Lamp gives the step name Add Script to "Lamp".
         CommandEditEntity(w.state, w.scene, w.e[3], "Add Script to", [&] { w.scene.emplace<ScriptComponent>(w.e[3]); });
     }},
    {"RemoveComponent", "Remove Mesh from \"Crate\"",
     [](World& w) {
         CommandEditEntity(w.state, w.scene, w.e[1], "Remove Mesh from", [&] { w.scene.erase<MeshComponent>(w.e[1]); });
     }},
    {"EditAField", "Scale \"Crate\"",
     [](World& w) {
         CommandEditEntity(w.state, w.scene, w.e[1], "Scale",
                           [&] { w.scene.get<TransformComponent>(w.e[1]).scale.x = 3.0f; });
     }},
    {"DropATexture", "Set Texture of \"Hero\"",
     [](World& w) {
         CommandEditEntity(w.state, w.scene, w.e[2], "Set Texture of",
                           [&] { w.scene.get<MaterialComponent>(w.e[2]).texturePath = "assets/t.png"; });
     }},
    {"SaveAClip", "Save Clip of \"Hero\"",
     [](World& w) {
         CommandEditEntity(w.state, w.scene, w.e[2], "Save Clip of",
                           [&] { w.scene.get<MeshComponent>(w.e[2]).clips.push_back({"Run", 0, 1, 2, true, 3}); });
     }},
    {"DeleteAClip", "Delete Clip of \"Hero\"",
     [](World& w) {
         // Removes Wave, the last of the two clips, so undo has to restore its range, loop flag
         // and speed as well as the count.
         CommandEditEntity(w.state, w.scene, w.e[2], "Delete Clip of",
                           [&] { w.scene.get<MeshComponent>(w.e[2]).clips.pop_back(); });
     }},
    {"DropASkyImage", "Set Sky Texture",
     [](World& w) {
         // Unlike the entity edits, this name is used whole, as there is no tag to add.
         CommandEditEnvironment(w.state, w.environment, "Set Sky Texture",
                                [&] { w.environment.skyTexture = "assets/sky.png"; });
     }},
    {"LoadAScene", "Load QuickSave.json",
     [](World& w) {
         LmfTest::TempDir dir;
         const std::string path = dir.Write("QuickSave.json", R"([{"Tag": "Loaded"}, {"Tag": "Also"}])").string();
         dir.Write("QuickSave.environment.json", R"({"Ambient": 1, "SkyColor": [1, 0, 0], "SkyTexture": "None",
                                                    "SunColor": [1, 1, 1], "SunDir": [0, -1, 0]})");
         // Must come before the load, because it takes the scene, environment and focus that the
         // load replaces. Recorded afterwards, undo would only lead back to the loaded scene.
         w.state.Record(SceneReplaced(w.scene, w.environment, w.state.Focus(), "Load QuickSave.json"));
         // A failure here leaves only the lambda. It is still reported, but the calling test runs
         // on.
         ASSERT_TRUE(LoadSceneAndEnvironment(w.scene, w.environment, path).ok);
     }},
};

class HistoryStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(HistoryStep, UndoRestoresExactlyAndRedoReappliesEveryTime)
{
    World w;
    const Seen before(w);
    GetParam().edit(w);
    const Seen after(w);
    // Without this, an edit that did nothing would pass every comparison below.
    ASSERT_NE(after, before) << "the edit changed nothing";
    ASSERT_TRUE(w.state.history.CanUndo());
    ASSERT_FALSE(w.state.history.CanRedo());
    EXPECT_EQ(w.state.history.UndoName(), GetParam().stepName);
    EXPECT_EQ(w.state.history.RedoName(), "");

    // The second round undoes a redone step rather than the original edit, which shows that redo
    // leaves the history as complete as the edit did.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        w.state.Undo(w.scene, w.environment);
        EXPECT_EQ(Seen(w), before);
        EXPECT_FALSE(w.state.history.CanUndo());
        EXPECT_EQ(w.state.history.RedoName(), GetParam().stepName); // the same step, waiting to be redone
        w.state.Redo(w.scene, w.environment);
        EXPECT_EQ(Seen(w), after);
        EXPECT_FALSE(w.state.history.CanRedo());
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, HistoryStep, ::testing::ValuesIn(kSteps),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(History, DeletingTheShownEntityLetsGoOfItAndUndoBringsTheViewBack)
{
    World w;
    CommandDelete(w.state, w.scene, w.e[2]);
    EXPECT_EQ(w.state.selectedEntity, kNullEntity);
    EXPECT_EQ(w.state.animationEntity, kNullEntity);
    EXPECT_FALSE(w.state.showAnimationEditor);
    w.state.Undo(w.scene, w.environment);
    // The handle let go by the delete is the one that comes back, so references held elsewhere
    // work again.
    EXPECT_EQ(w.state.animationEntity, w.e[2]);
    EXPECT_TRUE(w.scene.valid(w.e[2]));
}

TEST(History, StepsUndoneInAChainComeBackInOrderAndANewEditClearsRedo)
{
    World w;
    const Seen start(w);
    CommandCreateEmpty(w.state, w.scene);
    // Creating an entity selects it, which is how the test gets the handle. Redo must recreate
    // this very handle, or the final snapshot would differ.
    const EntityHandle created = w.state.selectedEntity;
    CommandEditEntity(w.state, w.scene, created, "Edit Tag of",
                      [&] { w.scene.get<TagComponent>(created).tag = "Named"; });
    CommandDuplicate(w.state, w.scene, created);
    CommandDelete(w.state, w.scene, w.e[0]);
    const Seen end(w);
    EXPECT_EQ(w.state.history.UndoCount(), 4u);

    for (int i = 0; i < 4; ++i)
        w.state.Undo(w.scene, w.environment);
    EXPECT_EQ(Seen(w), start);
    for (int i = 0; i < 4; ++i)
        w.state.Redo(w.scene, w.environment);
    EXPECT_EQ(Seen(w), end);

    // Puts the delete of Camera back on the redo side, so the next create has something to clear.
    w.state.Undo(w.scene, w.environment);
    CommandCreateEmpty(w.state, w.scene);
    EXPECT_FALSE(w.state.history.CanRedo());
}

TEST(History, KeepsTheNewestHundredSteps)
{
    World w;
    // Step i + 1 sets x to i + 1, so x tells which step was last applied. The steps share a name
    // and an entity yet must not merge. With 130 made and 100 kept, the first 30 are dropped, and
    // undoing everything left stops at 30.
    for (int i = 0; i < 130; ++i)
        CommandEditEntity(w.state, w.scene, w.e[1], "Move",
                          [&] { w.scene.get<TransformComponent>(w.e[1]).position.x = static_cast<float>(i + 1); });
    EXPECT_EQ(w.state.history.UndoCount(), History::kKeptSteps);
    while (w.state.history.CanUndo())
        w.state.Undo(w.scene, w.environment);
    EXPECT_EQ(w.scene.get<TransformComponent>(w.e[1]).position.x, 30.0f); // the state before step 31
}

TEST(History, PlayModeRecordsNothingAndUndoesNothing)
{
    World w;
    CommandCreateEmpty(w.state, w.scene);
    w.state.history.SetPaused(true);
    CommandDelete(w.state, w.scene, w.e[1]);
    // The earlier create is still held, but a paused history offers nothing to undo.
    EXPECT_FALSE(w.state.history.CanUndo());
    w.state.Undo(w.scene, w.environment);
    EXPECT_FALSE(w.scene.valid(w.e[1]));
    EXPECT_TRUE(w.scene.valid(w.state.selectedEntity)); // the created entity is still there
    w.state.history.SetPaused(false);
    // One step means that the paused delete added none and the paused undo used none up.
    EXPECT_EQ(w.state.history.UndoCount(), 1u);
}

} // namespace
