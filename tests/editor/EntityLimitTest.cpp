// At the entity limit each command that creates an entity refuses the one action with one line
// instead of ending the program; the scene, the selection and the history stay as they were.
#include <functional>

#include <gtest/gtest.h>

#include "editor/EditCommands.h"
#include "editor/EntityFactory.h"
#include "support/TestSupport.h"

namespace {

using namespace Lmf;

TEST(EntityLimit, CreatingCommandsRefuseWithOneLineAndChangeNothing)
{
    Scene scene;
    EditorState state;
    const EntityHandle crate = CreateEmptyEntity(scene);
    CommandEditEntity(state, scene, crate, "Rename", [&] { scene.get<TagComponent>(crate).tag = "Crate"; });
    EntityHandle last = crate;
    while (EntityIndex(last) + 1 < kMaxEntities)
        last = scene.create();
    state.selectedEntity = crate;

    const struct {
        const char* what;
        std::function<void()> command;
    } commands[] = {
        {"Create Empty", [&] { CommandCreateEmpty(state, scene); }},
        {"model drop", [&] { CommandCreateModel(state, scene, "assets/models/crate.obj"); }},
        {"Duplicate and Ctrl+D", [&] { CommandDuplicate(state, scene, crate); }},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.what);
        LmfTest::StdoutCapture capture;
        c.command();
        EXPECT_EQ(capture.Finish(), "No entity created: the scene already holds the most entities it can (1048575)\n");
        EXPECT_EQ(scene.size<TagComponent>(), 1u);
        EXPECT_EQ(scene.size<TransformComponent>(), 1u);
        EXPECT_EQ(state.selectedEntity, crate);
        EXPECT_EQ(state.history.UndoCount(), 1u);
    }

    // With one index free again, the same commands work.
    CommandDelete(state, scene, last);
    CommandDuplicate(state, scene, crate);
    EXPECT_EQ(scene.size<TagComponent>(), 2u);
    EXPECT_NE(state.selectedEntity, crate);
    EXPECT_EQ(scene.get<TagComponent>(state.selectedEntity).tag, "Crate");
}

} // namespace
