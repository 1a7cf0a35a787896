// The undo history's byte cap: a hundred recorded loads of a large scene once held gigabytes.
// The oldest steps go first; a step larger than the whole cap is not kept, and says so.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "editor/History.h"
#include "editor/StepBytes.h"
#include "support/TestSupport.h"

namespace {

using namespace Lmf;

constexpr int kEntities = 100;

// Tags too long for a string's inline room, so the scene's size is mostly theirs.
std::string LongTag(int load, int entity)
{
    return "entity " + std::to_string(entity) + " of load " + std::to_string(load) + " with a long tag";
}

Scene LoadedScene(int load)
{
    Scene scene;
    for (int i = 0; i < kEntities; ++i)
        scene.emplace<TagComponent>(scene.create(), LongTag(load, i));
    return scene;
}

struct Loads {
    Scene scene = LoadedScene(0);
    EnvironmentSettings environment;
    EditorFocus focus;
    std::string scenePath;

    EditTarget Target() { return {scene, environment, focus, scenePath}; }
    // What a load records, then the load itself.
    void Load(History& history, int load)
    {
        history.Push(SceneReplaced(scene, environment, focus, "Load"));
        scene = LoadedScene(load);
    }
    std::string FirstTag() { return scene.get<TagComponent>(scene.view<TagComponent>().entities().back()).tag; }
};

std::size_t LoadStepBytes()
{
    Loads loads;
    EditStep step = SceneReplaced(loads.scene, loads.environment, loads.focus, "Load");
    return EstimatedBytes(step);
}

TEST(HistoryBytes, TheEstimateOfALoadCountsTheStringsItKeeps)
{
    const std::size_t tags = kEntities * LongTag(0, 0).size();
    EXPECT_GE(LoadStepBytes(), tags);
    EXPECT_LE(LoadStepBytes(), 4 * tags);
}

TEST(HistoryBytes, LoadsPastTheCapDropTheOldestAndTheRestUndoAndRedoInOrder)
{
    History history(5 * LoadStepBytes() + LoadStepBytes() / 2); // room for five loads
    Loads loads;
    for (int load = 1; load <= 8; ++load)
        loads.Load(history, load);
    ASSERT_EQ(history.UndoCount(), 5u);
    for (int load = 7; load >= 3; --load) {
        history.Undo(loads.Target());
        EXPECT_EQ(loads.FirstTag(), LongTag(load, 0));
    }
    EXPECT_FALSE(history.CanUndo());
    for (int i = 0; i < 5; ++i)
        history.Redo(loads.Target());
    EXPECT_EQ(loads.FirstTag(), LongTag(8, 0));

    // Undone steps count until a new edit clears them: five loads fit again after it.
    for (int i = 0; i < 5; ++i)
        history.Undo(loads.Target());
    for (int load = 9; load <= 13; ++load)
        loads.Load(history, load);
    EXPECT_EQ(history.UndoCount(), 5u);
    EXPECT_FALSE(history.CanRedo());
}

TEST(HistoryBytes, AStepLargerThanTheCapIsNotKeptNorAnyBeforeItAndOneLineSaysSo)
{
    History history(LoadStepBytes() / 2);
    Loads loads;
    history.Push(EnvironmentEdited(loads.environment, loads.focus, "Edit Ambient"));
    history.Push(EnvironmentEdited(loads.environment, loads.focus, "Edit Ambient"));
    history.Undo(loads.Target());
    ASSERT_TRUE(history.CanUndo());
    ASSERT_TRUE(history.CanRedo());

    LmfTest::StdoutCapture capture;
    loads.Load(history, 1);
    const std::string output = capture.Finish();
    EXPECT_EQ(output.rfind("This action cannot be undone: undoing it would need ", 0), 0u) << output;
    EXPECT_NE(output.find(" the undo history keeps, so the history is now empty\n"), std::string::npos) << output;
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1);
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(loads.FirstTag(), LongTag(1, 0)); // the load itself happened

    // Smaller steps are kept again afterwards.
    history.Push(EnvironmentEdited(loads.environment, loads.focus, "Edit Ambient"));
    EXPECT_EQ(history.UndoCount(), 1u);
}

} // namespace
