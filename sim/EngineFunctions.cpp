#include "sim/EngineFunctions.h"

#include <optional>
#include <string>

#include <lua.hpp>

#include "scene/Components.h"
#include "base/ConsoleLog.h"
#include "sim/SoundPlayer.h"

namespace Lmf {

namespace {

ScriptTargets& TargetsOf(lua_State* state) { return **static_cast<ScriptTargets**>(lua_getextraspace(state)); }

// The text of a string or number argument (numbers in Lua's own form); nothing for other values.
std::optional<std::string_view> TextArgument(lua_State* state, int index)
{
    const int type = lua_type(state, index);
    if (type != LUA_TSTRING && type != LUA_TNUMBER)
        return std::nullopt;
    std::size_t length = 0;
    const char* text = lua_tolstring(state, index, &length);
    return std::string_view(text, length);
}

int Print(lua_State* state)
{
    const int count = lua_gettop(state);
    std::string line;
    for (int i = 1; i <= count; ++i) {
        if (const auto text = TextArgument(state, i)) {
            line += "[LUA] ";
            line += *text;
        }
    }
    PrintLine(line);
    return 0;
}

int IsKeyDown(lua_State* state)
{
    const KeyQuery* keyDown = TargetsOf(state).keyDown;
    if (!keyDown || !*keyDown)
        return 0;
    const auto name = TextArgument(state, 1);
    lua_pushboolean(state, name && (*keyDown)(*name));
    return 1;
}

int PlayAnim(lua_State* state)
{
    const ScriptTargets& targets = TargetsOf(state);
    Scene* scene = targets.scene;
    const EntityHandle entity = targets.entity;
    if (!scene || IsNull(entity))
        return 0;
    const auto name = TextArgument(state, 1);
    MeshComponent* mesh = scene->try_get<MeshComponent>(entity);
    if (!name || !mesh)
        return 0;
    for (std::size_t i = 0; i < mesh->animationNames.size(); ++i) {
        if (mesh->animationNames[i] == *name) {
            mesh->animationIndex = static_cast<std::int32_t>(i);
            mesh->playing = true;
            break;
        }
    }
    return 0;
}

int PlayAudio(lua_State* state)
{
    SoundPlayer& sound = TargetsOf(state).sound;
    if (const auto path = TextArgument(state, 1))
        sound.Play(std::string(*path));
    else
        sound.Stop(); // as the platform player does when given no file name
    return 0;
}

} // namespace

void RegisterEngineFunctions(lua_State* state, ScriptTargets& targets)
{
    *static_cast<ScriptTargets**>(lua_getextraspace(state)) = &targets;
    lua_register(state, "print", Print);
    lua_register(state, "IsKeyDown", IsKeyDown);
    lua_register(state, "PlayAnim", PlayAnim);
    lua_register(state, "PlayAudio", PlayAudio);
}

} // namespace Lmf
