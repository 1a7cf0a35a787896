// The example scripts compile and behave as the engine drives them: the whole chunk runs
// again before every OnUpdate call, in one Lua state shared by every script.

#include <set>

#include <glm/glm.hpp>
#include <gtest/gtest.h>
#include <lua.hpp>

#include "GeneratedDemo.h"

using LmfTest::DemoFile;

namespace {

// A Lua state with stand-ins for the engine's functions that record what scripts ask for.
class ScriptHarness : public ::testing::Test {
protected:
    void SetUp() override
    {
        lua = luaL_newstate();
        luaL_openlibs(lua);
        lua_pushlightuserdata(lua, this);
        lua_setfield(lua, LUA_REGISTRYINDEX, "harness");
        Register("IsKeyDown", [](lua_State* L) {
            lua_pushboolean(L, Self(L).held.count(luaL_checkstring(L, 1)) > 0);
            return 1;
        });
        Register("PlayAnim", [](lua_State* L) {
            Self(L).animations.emplace_back(luaL_checkstring(L, 1));
            return 0;
        });
        Register("PlayAudio", [](lua_State* L) {
            Self(L).sounds.emplace_back(luaL_checkstring(L, 1));
            return 0;
        });
        Register("print", [](lua_State*) { return 0; });
    }
    void TearDown() override { lua_close(lua); }

    static ScriptHarness& Self(lua_State* L)
    {
        lua_getfield(L, LUA_REGISTRYINDEX, "harness");
        auto* self = static_cast<ScriptHarness*>(lua_touserdata(L, -1));
        lua_pop(L, 1);
        return *self;
    }
    void Register(const char* name, lua_CFunction function)
    {
        lua_pushcfunction(lua, function);
        lua_setglobal(lua, name);
    }

    // One frame for one entity, as the engine runs it; returns the new position.
    glm::vec3 Frame(const std::string& script, float dt, glm::vec3 position)
    {
        const std::string path = DemoFile(script).string();
        EXPECT_EQ(luaL_dofile(lua, path.c_str()), LUA_OK) << lua_tostring(lua, -1);
        lua_settop(lua, 0);
        lua_getglobal(lua, "OnUpdate");
        EXPECT_TRUE(lua_isfunction(lua, -1)) << script << " defines no OnUpdate";
        for (const float value : {dt, position.x, position.y, position.z})
            lua_pushnumber(lua, value);
        EXPECT_EQ(lua_pcall(lua, 4, 3, 0), LUA_OK) << lua_tostring(lua, -1);
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(lua_isnumber(lua, i - 3)) << script << " result " << i;
        const glm::vec3 moved{float(lua_tonumber(lua, -3)), float(lua_tonumber(lua, -2)), float(lua_tonumber(lua, -1))};
        lua_settop(lua, 0);
        return moved;
    }

    lua_State* lua = nullptr;
    std::set<std::string> held;
    std::vector<std::string> animations;
    std::vector<std::string> sounds;
};

TEST_F(ScriptHarness, ScriptsCompile)
{
    for (const char* script : {"assets/scripts/player.lua", "assets/scripts/bob.lua"}) {
        EXPECT_EQ(luaL_loadfile(lua, DemoFile(script).string().c_str()), LUA_OK) << lua_tostring(lua, -1);
        lua_settop(lua, 0);
    }
}

TEST_F(ScriptHarness, PlayerWalksWithKeysAndSwitchesAnimationOnlyOnChange)
{
    const std::string player = "assets/scripts/player.lua";
    glm::vec3 position{1, 0, 2};
    position = Frame(player, 0.1f, position);
    EXPECT_EQ(position, glm::vec3(1, 0, 2));
    EXPECT_EQ(animations, std::vector<std::string>{"Idle"});

    held = {"W"};
    for (int frame = 0; frame < 10; ++frame)
        position = Frame(player, 0.1f, position);
    EXPECT_NEAR(position.z, 2.0f - 3.0f, 1e-4f); // three units a second, away from the camera
    EXPECT_FLOAT_EQ(position.x, 1.0f);

    held = {"D", "S"};
    const glm::vec3 before = position;
    position = Frame(player, 0.1f, position);
    EXPECT_NEAR(glm::length(position - before), 0.3f, 1e-4f); // diagonals are not faster
    EXPECT_GT(position.x, before.x);
    EXPECT_GT(position.z, before.z);

    held.clear();
    Frame(player, 0.1f, position);
    EXPECT_EQ(animations, (std::vector<std::string>{"Idle", "Walk", "Idle"}));
}

TEST_F(ScriptHarness, PlayerPlaysTheJumpSoundOncePerPress)
{
    const std::string player = "assets/scripts/player.lua";
    for (const bool space : {true, true, true, false, true}) {
        held = space ? std::set<std::string>{"SPACE"} : std::set<std::string>{};
        Frame(player, 0.016f, {0, 0, 0});
    }
    EXPECT_EQ(sounds, (std::vector<std::string>{"assets/sounds/jump.wav", "assets/sounds/jump.wav"}));
    EXPECT_TRUE(std::filesystem::exists(DemoFile(sounds.front())));
}

// Two entities share the script and its globals, yet each bobs about its own height.
TEST_F(ScriptHarness, BobbingKeepsEachEntityAroundItsStartingHeight)
{
    const std::string bob = "assets/scripts/bob.lua";
    glm::vec3 a{-3, 1.2f, 2.5f}, b{4, 5, 0};
    float lowest = a.y, highest = a.y;
    for (int frame = 0; frame < 200; ++frame) {
        a = Frame(bob, 0.02f, a);
        b = Frame(bob, 0.02f, b);
        lowest = std::min(lowest, a.y);
        highest = std::max(highest, a.y);
        ASSERT_NEAR(a.y, 1.2f, 0.31f);
        ASSERT_NEAR(b.y, 5.0f, 0.31f);
    }
    EXPECT_EQ(a.x, -3.0f);
    EXPECT_EQ(a.z, 2.5f);
    EXPECT_GT(highest - lowest, 0.5f); // it does move
    // After the player script ran, bob.lua still brings its own OnUpdate (the player's would
    // leave the height as it is).
    Frame("assets/scripts/player.lua", 0.02f, {0, 0, 0});
    EXPECT_NE(Frame(bob, 0.02f, b).y, b.y);
}

} // namespace
