#pragma once
// Compiled script chunks kept by path and reused while the file's bytes stay the same, so a
// script is compiled once per edit instead of once per entity and frame, and read once per frame
// however many entities run it.

#include <string>
#include <unordered_map>

struct lua_State;

namespace Lmf {

class ChunkCache {
public:
    explicit ChunkCache(lua_State* state);

    // A new frame: each file is read again on its next Load, so an edit takes effect in the
    // frame after it, whatever its size or time stamp.
    void BeginFrame() { ++frame; }

    // Pushes the chunk of the file at path, ready to call, and returns LUA_OK; or pushes the
    // error message and returns the failure's status (LUA_ERRFILE for a file that does not read,
    // see ScriptSource.h). Reads the file on the first call of a frame only, and a file that
    // failed to read or compile on every call.
    int Load(const std::string& path);

private:
    struct Entry {
        std::string source;
        int chunkRef;
        unsigned readInFrame;
        bool namesEnvironment; // the source mentions _ENV: each run gets an _ENV of its own
    };

    void PushCached(const Entry& entry);
    int LoadAndRemember(const std::string& path);
    void Forget(const std::string& path);

    lua_State* state;
    int freshEnvironmentRef; // function returning a closure whose one upvalue is a fresh _ENV
    unsigned frame = 0;
    std::unordered_map<std::string, Entry> entries;
    const std::pair<const std::string, Entry>* last = nullptr; // the entry Load found last
    std::string readBuffer;
};

} // namespace Lmf
