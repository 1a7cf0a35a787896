#include "sim/EngineFunctions.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <lua.hpp>

#include "scene/Components.h"
#include "scene/ConsoleLog.h"
#include "sim/ScriptEngine.h"

namespace Lmf {

namespace {

// The key names scripts may ask for, with their GLFW key codes.
constexpr std::array<std::pair<std::string_view, int>, 7> kKeyNames{{
    {"W", 87}, {"A", 65}, {"S", 83}, {"D", 68}, {"SPACE", 32}, {"E", 69}, {"Q", 81},
}};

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
    GLFWwindow* window = ScriptEngine::currentWindow;
    if (!window)
        return 0;
    const auto name = TextArgument(state, 1);
    bool held = false;
    for (const auto& [keyName, key] : kKeyNames) {
        if (name && keyName == *name) {
            held = ScriptEngine::Of(state).keyPressed(window, key);
            break;
        }
    }
    lua_pushboolean(state, held);
    return 1;
}

int PlayAnim(lua_State* state)
{
    Scene* scene = ScriptEngine::currentScene;
    const EntityHandle entity = ScriptEngine::currentEntity;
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
    SoundPlayer& sound = ScriptEngine::Of(state).sound;
    if (const auto path = TextArgument(state, 1))
        sound.Play(std::string(*path));
    else
        sound.Stop(); // as the platform player does when given no file name
    return 0;
}

} // namespace

void RegisterEngineFunctions(lua_State* state)
{
    lua_register(state, "print", Print);
    lua_register(state, "IsKeyDown", IsKeyDown);
    lua_register(state, "PlayAnim", PlayAnim);
    lua_register(state, "PlayAudio", PlayAudio);
}

} // namespace Lmf
