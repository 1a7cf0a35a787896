// The tables that stand for entities in scripts: their slots are reused once their entities are
// gone, so a run that spawns and destroys without end holds no more than it ever had alive,
// and a handle a script kept past its entity stays dead whoever holds its slot later.

#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "scene/Registry.h"
#include "sim/ScriptHandles.h"

using namespace Lmf;

namespace {

class ScriptHandlesTest : public ::testing::Test {
protected:
    ScriptHandlesTest()
    {
        lua_newtable(state);
        ScriptHandles::Prepare(state, -1);
        lua_pop(state, 1);
    }
    ~ScriptHandlesTest() override { lua_close(state); }

    // The entity's handle, held in the registry as a script holds a handle in a global.
    int Keep(EntityHandle entity)
    {
        handles.Push(state, entity);
        return luaL_ref(state, LUA_REGISTRYINDEX);
    }
    std::optional<EntityHandle> EntityOf(int kept)
    {
        lua_rawgeti(state, LUA_REGISTRYINDEX, kept);
        const std::optional<EntityHandle> entity = handles.EntityAt(state, -1);
        lua_pop(state, 1);
        return entity;
    }
    void Destroy(EntityHandle entity)
    {
        handles.Kill(state, entity);
        scene.destroy(entity);
    }

    lua_State* state = luaL_newstate();
    Scene scene;
    ScriptHandles handles;
};

TEST_F(ScriptHandlesTest, SlotsOfGoneEntitiesAreReusedAndTheirKeptHandlesStayDead)
{
    const EntityHandle first = scene.create();
    const int keptFirst = Keep(first);
    Destroy(first);
    std::vector<int> kept; // one handle of every round, still held
    for (int round = 0; round < 100; ++round) {
        std::vector<EntityHandle> made(1000);
        for (EntityHandle& entity : made) {
            entity = scene.create();
            handles.Push(state, entity);
            lua_pop(state, 1);
        }
        kept.push_back(Keep(made.front()));
        for (const EntityHandle entity : made)
            Destroy(entity);
        lua_gc(state, LUA_GCCOLLECT);
    }
    EXPECT_LE(handles.SlotCount(), 1001u);

    const EntityHandle live = scene.create();
    const int keptLive = Keep(live);
    EXPECT_EQ(EntityOf(keptLive), live);
    EXPECT_EQ(EntityOf(keptFirst), kNullEntity);
    for (const int handle : kept)
        ASSERT_EQ(EntityOf(handle), kNullEntity);
    handles.PushGone(state);
    EXPECT_EQ(handles.EntityAt(state, -1), kNullEntity);
    lua_newtable(state);
    EXPECT_EQ(handles.EntityAt(state, -1), std::nullopt); // a plain table is no handle
}

} // namespace
