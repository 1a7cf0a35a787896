/*
 * Gives Lua scripts their sound calls: each C function checks its arguments, then forwards to the
 * sound player it gets from TargetsOf(state). A sound reaches the script as a userdata holding a
 * SoundId by value. These userdata share one metatable, kept in the registry under the address of
 * kSoundMetatableKey, which supplies the methods and also proves that a value is a sound.
 * RegisterSoundFunctions stores that table, so it must run before PlaySound fetches it.
 */
#include "sim/SoundFunctions.h"

#include <algorithm>
#include <string>

#include <lua.hpp>

#include "sim/EngineFunctions.h"
#include "sim/ScriptArguments.h"
#include "sim/ScriptSandbox.h"
#include "sim/SoundPlayer.h"

namespace Lmf {

namespace {

const char kSoundMetatableKey = 0; // registry key of the metatable every sound gets

// A volume from 0 to 1 (clamped), 1 when left out.
float OptionalVolume(lua_State* state, int index, const char* function)
{
    return std::clamp(OptionalFinite(state, index, function, "the volume").value_or(1.0f), 0.0f, 1.0f);
}

// The sound the method (named as "sound:Name") was called on.
SoundId CheckSound(lua_State* state, const char* method)
{
    // Null for anything that is not a userdata, which skips the metatable lookup; a userdata of
    // another kind fails the comparison below.
    void* sound = lua_touserdata(state, 1);
    bool isSound = sound && lua_getmetatable(state, 1);
    if (isSound) {
        lua_rawgetp(state, LUA_REGISTRYINDEX, &kSoundMetatableKey);
        isSound = lua_rawequal(state, -1, -2);
        // Pops both metatables. This stays inside the branch because a failed lua_getmetatable
        // pushes nothing.
        lua_pop(state, 2);
    }
    if (!isSound)
        RaiseScriptError(state, method, "call it on a sound with ':', as %s(...)", method);
    return *static_cast<SoundId*>(sound);
}

int PlaySound(lua_State* state)
{
    constexpr const char* kName = "PlaySound";
    const std::string_view path = CheckText(state, 1, kName, "the path");
    const float volume = OptionalVolume(state, 2, kName);
    const int loopType = lua_type(state, 3);
    // Left out and nil both read as false below. A number is refused, since Lua would count even 0
    // as true.
    if (loopType != LUA_TNONE && loopType != LUA_TNIL && loopType != LUA_TBOOLEAN)
        RaiseScriptError(state, kName, "loop must be true or false, not %s", lua_typename(state, loopType));
    const bool loop = lua_toboolean(state, 3) != 0;
    // The sound first: nothing with a destructor is alive while Lua may raise an error.
    auto* sound = static_cast<SoundId*>(lua_newuserdatauv(state, sizeof(SoundId), 0));
    *sound = SoundId{};
    // Set before playing, so a sound that fails to start still has its methods; its channel of -1
    // makes them do nothing.
    lua_rawgetp(state, LUA_REGISTRYINDEX, &kSoundMetatableKey);
    lua_setmetatable(state, -2);
    *sound = TargetsOf(state).sound.PlaySound(std::string(path), volume, loop);
    return 1;
}

int StopSound(lua_State* state)
{
    TargetsOf(state).sound.StopSound(CheckSound(state, "sound:Stop"));
    return 0;
}

int SetSoundVolume(lua_State* state)
{
    const SoundId sound = CheckSound(state, "sound:SetVolume");
    const float volume = std::clamp(CheckFinite(state, 2, "sound:SetVolume", "the volume"), 0.0f, 1.0f);
    TargetsOf(state).sound.SetSoundVolume(sound, volume);
    return 0;
}

int PlayMusic(lua_State* state)
{
    const std::string_view path = CheckText(state, 1, "PlayMusic", "the path");
    const float volume = OptionalVolume(state, 2, "PlayMusic");
    TargetsOf(state).sound.PlayMusic(std::string(path), volume);
    return 0;
}

int StopMusic(lua_State* state)
{
    TargetsOf(state).sound.StopMusic();
    return 0;
}

} // namespace

void RegisterSoundFunctions(lua_State* state)
{
    lua_createtable(state, 0, 1);
    const luaL_Reg methods[] = {{"Stop", StopSound}, {"SetVolume", SetSoundVolume}, {nullptr, nullptr}};
    luaL_newlib(state, methods);
    lua_setfield(state, -2, "__index");
    CloseMetatable(state, -1);
    // Pops the metatable, which leaves the stack as it was found.
    lua_rawsetp(state, LUA_REGISTRYINDEX, &kSoundMetatableKey);
    lua_pushglobaltable(state);
    const luaL_Reg functions[] = {
        {"PlaySound", PlaySound}, {"PlayMusic", PlayMusic}, {"StopMusic", StopMusic}, {nullptr, nullptr}};
    luaL_setfuncs(state, functions, 0);
    lua_pop(state, 1);
}

} // namespace Lmf
