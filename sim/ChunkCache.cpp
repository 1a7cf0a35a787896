#include "sim/ChunkCache.h"

#include <fcntl.h>
#include <unistd.h>

#include <lua.hpp>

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
    const auto found = entries.find(path);
    if (found != entries.end() && found->second.readInFrame == frame) {
        PushCached(found->second);
        return LUA_OK;
    }
    if (!ReadSource(path, readBuffer)) {
        // luaL_loadfilex meets the same failure and words the message as it always has.
        Forget(path);
        return luaL_loadfilex(state, path.c_str(), nullptr);
    }
    if (found != entries.end() && found->second.source == readBuffer) {
        found->second.readInFrame = frame;
        PushCached(found->second);
        return LUA_OK;
    }
    return LoadAndRemember(path);
}

bool ChunkCache::ReadSource(const std::string& path, std::string& into)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    into.clear();
    char block[16384];
    ssize_t count = 0;
    while ((count = ::read(fd, block, sizeof block)) > 0)
        into.append(block, static_cast<std::size_t>(count));
    ::close(fd);
    return count == 0;
}

void ChunkCache::PushCached(const Entry& entry)
{
    // A freshly loaded chunk starts with its own _ENV upvalue set to the globals; give the
    // reused one a new upvalue too, so a chunk that assigns _ENV does not carry it to the next run.
    lua_rawgeti(state, LUA_REGISTRYINDEX, entry.chunkRef);
    lua_rawgeti(state, LUA_REGISTRYINDEX, freshEnvironmentRef);
    lua_rawgeti(state, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_call(state, 1, 1);
    lua_upvaluejoin(state, -2, 1, -1, 1);
    lua_pop(state, 1);
}

int ChunkCache::LoadAndRemember(const std::string& path)
{
    Forget(path);
    const int status = luaL_loadfilex(state, path.c_str(), nullptr);
    if (status != LUA_OK)
        return status;
    // Keep it only if the file did not change while it was compiled, and only if it has the
    // one upvalue PushCached renews: a text chunk always does, a precompiled function may have
    // none or several, and is then loaded afresh every time.
    if (UpvalueCount(-1) == 1 && ReadSource(path, checkBuffer) && checkBuffer == readBuffer) {
        lua_pushvalue(state, -1);
        entries.emplace(path, Entry{readBuffer, luaL_ref(state, LUA_REGISTRYINDEX), frame});
    }
    return status;
}

int ChunkCache::UpvalueCount(int index)
{
    lua_Debug info;
    lua_pushvalue(state, index);
    lua_getinfo(state, ">u", &info);
    return info.nups;
}

void ChunkCache::Forget(const std::string& path)
{
    const auto found = entries.find(path);
    if (found == entries.end())
        return;
    luaL_unref(state, LUA_REGISTRYINDEX, found->second.chunkRef);
    entries.erase(found);
}

} // namespace Lmf
