#include "sim/ChunkCache.h"

#include <lua.hpp>

#include "sim/ScriptSource.h"

namespace Lmf {

namespace {

// Called with the globals table; returns a closure that holds it in an upvalue of its own.
constexpr char kFreshEnvironmentSource[] = "local env = ... return function() return env end";

} // namespace

ChunkCache::ChunkCache(lua_State* state)
    : state(state)
{
    luaL_loadstring(state, kFreshEnvironmentSource);
    freshEnvironmentRef = luaL_ref(state, LUA_REGISTRYINDEX);
}

int ChunkCache::Load(const std::string& path)
{
    // Entities sharing a script mostly come one after another: the last one's entry saves a hash.
    if (last && last->second.readInFrame == frame && last->first == path) {
        PushCached(last->second);
        return LUA_OK;
    }
    const auto found = entries.find(path);
    if (found != entries.end() && found->second.readInFrame == frame) {
        last = &*found;
        PushCached(found->second);
        return LUA_OK;
    }
    std::string error;
    if (!ReadScriptSource(path, readBuffer, error)) {
        Forget(path);
        lua_pushlstring(state, error.data(), error.size());
        return LUA_ERRFILE;
    }
    if (found != entries.end() && found->second.source == readBuffer) {
        found->second.readInFrame = frame;
        last = &*found;
        PushCached(found->second);
        return LUA_OK;
    }
    return LoadAndRemember(path);
}

void ChunkCache::PushCached(const Entry& entry)
{
    // A freshly loaded chunk starts with its own _ENV upvalue set to the globals. The reused one
    // keeps its upvalue while that still holds the globals: a new one would cost a closure per
    // entity and frame. A chunk whose _ENV was changed (by its own assignment, or debug's from
    // another script) gets a new upvalue, so the change does not carry to the next run; so does
    // every run of a chunk that names _ENV, whose functions may keep and change their run's.
    lua_rawgeti(state, LUA_REGISTRYINDEX, entry.chunkRef);
    if (!entry.namesEnvironment) {
        lua_getupvalue(state, -1, 1);
        lua_rawgeti(state, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
        const bool unchanged = lua_rawequal(state, -1, -2);
        lua_pop(state, 2);
        if (unchanged)
            return;
    }
    lua_rawgeti(state, LUA_REGISTRYINDEX, freshEnvironmentRef);
    lua_rawgeti(state, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_call(state, 1, 1);
    lua_upvaluejoin(state, -2, 1, -1, 1);
    lua_pop(state, 1);
}

int ChunkCache::LoadAndRemember(const std::string& path)
{
    Forget(path);
    const int status = LoadScriptSource(state, readBuffer, path);
    if (status == LUA_OK) {
        lua_pushvalue(state, -1);
        const bool namesEnvironment = readBuffer.find("_ENV") != std::string::npos;
        entries.emplace(path, Entry{readBuffer, luaL_ref(state, LUA_REGISTRYINDEX), frame, namesEnvironment});
    }
    return status;
}

void ChunkCache::Forget(const std::string& path)
{
    const auto found = entries.find(path);
    if (found == entries.end())
        return;
    if (last == &*found)
        last = nullptr;
    luaL_unref(state, LUA_REGISTRYINDEX, found->second.chunkRef);
    entries.erase(found);
}

} // namespace Lmf
