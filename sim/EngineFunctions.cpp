/*
 * Gives scripts their global engine functions as plain Lua C functions, which take arguments from
 * the Lua stack and return how many results they pushed. They share one ScriptTargets, reached
 * through a pointer kept in the Lua state, so RegisterEngineFunctions must run before any of them
 * is called. Input and time are read from it directly. Texts and scene changes are only recorded
 * there, while animation and sound calls act at once. Some functions ignore unusable arguments,
 * others raise a script error that names the function.
 */
#include "sim/EngineFunctions.h"

#include <algorithm>
#include <optional>
#include <string>

#include <lua.hpp>

#include "scene/Components.h"
#include "base/ConsoleLog.h"
#include "sim/ScriptArguments.h"
#include "sim/ScriptNames.h"
#include "sim/ScriptTimers.h"
#include "sim/SavedData.h"
#include "sim/SoundPlayer.h"

namespace Lmf {

namespace {

// The text of a string or number argument (numbers in Lua's own form); nothing for other values.
std::optional<std::string_view> TextArgument(lua_State* state, int index)
{
    const int type = lua_type(state, index);
    // The type is tested first because lua_tolstring returns null for other types, and a
    // string_view must not be built from null.
    if (type != LUA_TSTRING && type != LUA_TNUMBER)
        return std::nullopt;
    std::size_t length = 0;
    // A number is converted to a string in its stack slot. The view points into Lua's memory, so
    // it holds only while that argument stays on the stack.
    const char* text = lua_tolstring(state, index, &length);
    return std::string_view(text, length);
}

const ScriptInput* InputOf(lua_State* state) { return TargetsOf(state).input; }

int Print(lua_State* state)
{
    const int count = lua_gettop(state);
    std::string line;
    // Each text gets its own prefix and no separator, so print("a", 1) writes "[LUA] a[LUA] 1".
    // Tables, booleans and nil are skipped, and a call with nothing printable still prints an
    // empty line.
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
    const ScriptInput* input = InputOf(state);
    // Returns no value at all here, whereas IsKeyPressed and IsMouseDown push false when there is
    // no input.
    if (!input || !input->keyDown)
        return 0;
    const auto name = TextArgument(state, 1);
    lua_pushboolean(state, name && input->keyDown(*name));
    return 1;
}

int IsKeyPressed(lua_State* state)
{
    const std::string_view name = CheckText(state, 1, "IsKeyPressed", "the key name");
    // Checked before the input is looked at, so a misspelled name raises an error even when no
    // input is available.
    if (!IsScriptKeyName(name))
        RaiseScriptError(state, "IsKeyPressed", "unknown key name '%s'", lua_tostring(state, 1));
    const ScriptInput* input = InputOf(state);
    lua_pushboolean(state, input && input->keyPressed && input->keyPressed(name));
    return 1;
}

int IsMouseDown(lua_State* state)
{
    const std::string_view name = CheckText(state, 1, "IsMouseDown", "the button name");
    if (!IsScriptMouseButtonName(name))
        RaiseScriptError(state, "IsMouseDown", "unknown mouse button '%s' (LEFT, RIGHT or MIDDLE)",
                         lua_tostring(state, 1));
    const ScriptInput* input = InputOf(state);
    lua_pushboolean(state, input && input->mouseDown && input->mouseDown(name));
    return 1;
}

int GetMouse(lua_State* state)
{
    const ScriptInput* input = InputOf(state);
    // One nil instead of two numbers, so a script can test the first result alone.
    if (!input || !input->mouse) {
        lua_pushnil(state);
        return 1;
    }
    lua_pushnumber(state, input->mouse->x);
    lua_pushnumber(state, input->mouse->y);
    return 2;
}

int Time(lua_State* state)
{
    lua_pushnumber(state, TargetsOf(state).time);
    return 1;
}

// The longest start of text within limit bytes that does not end inside a UTF-8 sequence.
std::size_t CutLength(std::string_view text, std::size_t limit)
{
    if (text.size() <= limit)
        return text.size();
    std::size_t length = limit;
    // Bytes of the form 10xxxxxx continue a character. With limit 1024 and a two-byte character at
    // 1023 and 1024, text[1024] is a continuation, so the cut moves back to 1023 and drops the
    // whole character.
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    return length;
}

int DrawText(lua_State* state)
{
    constexpr const char* kName = "DrawText";
    const std::string_view text = CheckText(state, 1, kName, "the text");
    const float x = CheckFinite(state, 2, kName, "x");
    const float y = CheckFinite(state, 3, kName, "y");
    // Most calls leave size and colour out: those are not looked at one by one.
    const int given = lua_gettop(state);
    // An explicit nil also gives 32, which lets a script skip the size and still pass a colour.
    const float size = given < 4 ? 32.0f : OptionalFinite(state, 4, kName, "size").value_or(32.0f);
    if (size <= 0.0f)
        RaiseScriptError(state, kName, "size must be above 0");
    glm::vec3 color(1.0f);
    const char* channels[] = {"r", "g", "b"};
    // Arguments 5 to 7 are red, green and blue. A missing or nil channel stays 1, and a value such
    // as 2 is clamped to 1.
    for (int i = 0; i < 3 && 5 + i <= given; ++i)
        color[i] = std::clamp(OptionalFinite(state, 5 + i, kName, channels[i]).value_or(1.0f), 0.0f, 1.0f);
    TextAlign align = TextAlign::Center;
    if (given >= 8 && !lua_isnil(state, 8)) {
        constexpr std::pair<std::string_view, TextAlign> kAligns[] = {
            {"left", TextAlign::Left}, {"center", TextAlign::Center}, {"right", TextAlign::Right}};
        const std::string_view name = CheckText(state, 8, kName, "the alignment");
        const auto found = std::find_if(std::begin(kAligns), std::end(kAligns),
                                        [name](const auto& entry) { return entry.first == name; });
        if (found == std::end(kAligns))
            RaiseScriptError(state, kName, "the alignment must be \"left\", \"center\" or \"right\", not '%s'",
                             lua_tostring(state, 8));
        align = found->second;
    }
    ScriptTargets& targets = TargetsOf(state);
    // Tested after the arguments, so a bad call still raises an error when the list is full.
    // Further texts are dropped silently.
    if (targets.texts.size() < kMaxTextsPerFrame) {
        ScreenText& shown = targets.texts.emplace_back(); // in place: the text is copied once
        shown.text.assign(text.substr(0, CutLength(text, kMaxTextBytes)));
        shown.position = {x, y};
        shown.size = size;
        shown.color = color;
        shown.align = align;
    }
    return 0;
}

int RestartScene(lua_State* state)
{
    TargetsOf(state).requests.restart = true;
    return 0;
}

int LoadScene(lua_State* state)
{
    const std::string_view path = CheckText(state, 1, "LoadScene", "the path");
    // Copied into an owned string because the request outlives the Lua argument. A later call
    // before the request is taken replaces the path.
    TargetsOf(state).requests.loadScene = std::string(path);
    return 0;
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
        // The first match wins if names repeat. An unknown name leaves the current animation as it
        // is.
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

// Lua copies the main thread's extra space into each new coroutine, so the same targets are found
// from there too.
ScriptTargets& TargetsOf(lua_State* state) { return **static_cast<ScriptTargets**>(lua_getextraspace(state)); }

void RegisterEngineFunctions(lua_State* state, ScriptTargets& targets)
{
    *static_cast<ScriptTargets**>(lua_getextraspace(state)) = &targets;
    lua_register(state, "print", Print);
    lua_register(state, "IsKeyDown", IsKeyDown);
    lua_register(state, "PlayAnim", PlayAnim);
    lua_register(state, "PlayAudio", PlayAudio);
    lua_register(state, "IsKeyPressed", IsKeyPressed);
    lua_register(state, "GetMouse", GetMouse);
    lua_register(state, "IsMouseDown", IsMouseDown);
    lua_register(state, "Time", Time);
    lua_register(state, "DrawText", DrawText);
    lua_register(state, "RestartScene", RestartScene);
    lua_register(state, "LoadScene", LoadScene);
    lua_register(state, "After", After);
    lua_register(state, "Every", Every);
    lua_register(state, "SaveData", SaveData);
    lua_register(state, "LoadData", LoadData);
    ScriptTimers::Prepare(state);
}

} // namespace Lmf
