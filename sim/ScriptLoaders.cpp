#include "sim/ScriptLoaders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <string_view>

#include <lua.hpp>

#include "sim/ScriptSource.h"

namespace Lmf {

namespace {

// The stack slot load's reader keeps its last piece in, so that it is not collected while read.
constexpr int kPieceSlot = 5;

// Asks the function given to load for its pieces, as the library's load does.
const char* ReadFromFunction(lua_State* state, void*, std::size_t* size)
{
    luaL_checkstack(state, 2, "too many nested functions");
    lua_pushvalue(state, 1);
    lua_call(state, 0, 1);
    if (lua_isnil(state, -1)) {
        lua_pop(state, 1);
        *size = 0;
        return nullptr;
    }
    if (!lua_isstring(state, -1))
        luaL_error(state, "reader function must return a string");
    lua_replace(state, kPieceSlot);
    return lua_tolstring(state, kPieceSlot, size);
}

// The library's ending of load and loadfile: the chunk, its first upvalue set to the value at
// environment when that is not 0; or nil and the message.
int LoadResult(lua_State* state, int status, int environment)
{
    if (status != LUA_OK) {
        lua_pushnil(state);
        lua_insert(state, -2);
        return 2;
    }
    if (environment != 0) {
        lua_pushvalue(state, environment);
        if (!lua_setupvalue(state, -2, 1))
            lua_pop(state, 1);
    }
    return 1;
}

// load(chunk [, chunkname [, mode [, env]]]): the mode is always text.
int Load(lua_State* state)
{
    std::size_t length = 0;
    const char* text = lua_tolstring(state, 1, &length);
    luaL_optstring(state, 3, "bt");
    const int environment = lua_isnone(state, 4) ? 0 : 4;
    int status = LUA_OK;
    if (text) {
        status = LoadText(state, std::string_view(text, length), luaL_optstring(state, 2, text), "load");
    } else {
        const char* chunkName = luaL_optstring(state, 2, "=(load)");
        luaL_checktype(state, 1, LUA_TFUNCTION);
        lua_settop(state, kPieceSlot);
        status = LoadText(state, ReadFromFunction, nullptr, chunkName, "load");
    }
    return LoadResult(state, status, environment);
}

// The file name argument of loadfile and dofile; without one they would read standard input.
std::string FileArgument(lua_State* state, const char* function)
{
    if (lua_isnoneornil(state, 1))
        luaL_error(state, "%s: scripts cannot read standard input (it could wait forever); give a file name",
                   function);
    return luaL_checkstring(state, 1);
}

// loadfile(filename [, mode [, env]]): the mode is always text.
int LoadFile(lua_State* state)
{
    const std::string path = FileArgument(state, "loadfile");
    luaL_optstring(state, 2, "bt");
    const int environment = lua_isnone(state, 3) ? 0 : 3;
    return LoadResult(state, LoadScriptFile(state, path), environment);
}

int DoFileResults(lua_State* state, int, lua_KContext) { return lua_gettop(state) - 1; }

// dofile(filename): runs the file's chunk and returns its results, a coroutine yield within it
// included, as the library's dofile does.
int DoFile(lua_State* state)
{
    const std::string path = FileArgument(state, "dofile");
    lua_settop(state, 1);
    if (LoadScriptFile(state, path) != LUA_OK)
        return lua_error(state);
    lua_callk(state, 0, LUA_MULTRET, 0, DoFileResults);
    return DoFileResults(state, 0, 0);
}

// A file require may load: a regular file that can be read. A FIFO or a device would make the
// search itself wait, as the library's searcher opens every candidate.
bool IsReadableFile(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::access(path.c_str(), R_OK) == 0;
}

// Searches the templates of path (separated by ';', '?' standing for the name, in which each
// separator becomes directorySeparator) as package.searchpath does. Pushes the first file name
// that IsReadableFile, or the library's message listing every name tried, and says which.
bool PushFoundFile(lua_State* state, std::string_view name, std::string_view path, std::string_view separator,
                   std::string_view directorySeparator)
{
    std::string module(name);
    if (!separator.empty())
        for (std::size_t at = 0; (at = module.find(separator, at)) != std::string::npos;
             at += directorySeparator.size())
            module.replace(at, separator.size(), directorySeparator);
    std::string tried;
    while (!path.empty()) {
        const std::size_t end = std::min(path.find(*LUA_PATH_SEP), path.size());
        std::string file(path.substr(0, end));
        path.remove_prefix(std::min(end + 1, path.size()));
        if (file.empty())
            continue;
        for (std::size_t at = 0; (at = file.find(*LUA_PATH_MARK, at)) != std::string::npos; at += module.size())
            file.replace(at, 1, module);
        if (IsReadableFile(file)) {
            lua_pushlstring(state, file.data(), file.size());
            return true;
        }
        tried += (tried.empty() ? "no file '" : "\n\tno file '") + file + "'";
    }
    lua_pushlstring(state, tried.data(), tried.size());
    return false;
}

std::string_view StringArgument(lua_State* state, int index)
{
    std::size_t length = 0;
    const char* text = luaL_checklstring(state, index, &length);
    return {text, length};
}

// package.searchpath(name, path [, sep [, rep]]): the file name, or nil and the names tried.
int SearchPath(lua_State* state)
{
    const std::string_view name = StringArgument(state, 1);
    const std::string_view path = StringArgument(state, 2);
    const std::string_view separator = luaL_optstring(state, 3, ".");
    const std::string_view directorySeparator = luaL_optstring(state, 4, LUA_DIRSEP);
    if (PushFoundFile(state, name, path, separator, directorySeparator))
        return 1;
    lua_pushnil(state);
    lua_insert(state, -2);
    return 2;
}

// require's searcher of Lua files, on package.path: the loaded chunk and its file name; the
// names tried when there is none.
int SearchLuaFile(lua_State* state)
{
    const std::string_view name = StringArgument(state, 1);
    lua_getfield(state, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
    lua_getfield(state, -1, LUA_LOADLIBNAME);
    lua_getfield(state, -1, "path");
    const char* path = lua_tostring(state, -1);
    if (!path)
        return luaL_error(state, "'package.path' must be a string");
    if (!PushFoundFile(state, name, path, ".", LUA_DIRSEP))
        return 1;
    const std::string file = lua_tostring(state, -1);
    if (LoadScriptFile(state, file) != LUA_OK)
        return luaL_error(state, "error loading module '%s' from file '%s':\n\t%s", lua_tostring(state, 1),
                          file.c_str(), lua_tostring(state, -1));
    lua_pushlstring(state, file.data(), file.size());
    return 2;
}

void SetFunction(lua_State* state, const char* name, lua_CFunction function)
{
    lua_pushcfunction(state, function);
    lua_setfield(state, -2, name);
}

} // namespace

void OpenScriptLoaders(lua_State* state)
{
    lua_pushglobaltable(state);
    SetFunction(state, "load", Load);
    SetFunction(state, "loadfile", LoadFile);
    SetFunction(state, "dofile", DoFile);
    lua_pop(state, 1);

    lua_getglobal(state, LUA_LOADLIBNAME);
    SetFunction(state, "searchpath", SearchPath);
    lua_pushnil(state);
    lua_setfield(state, -2, "loadlib");
    lua_pushnil(state);
    lua_setfield(state, -2, "cpath");
    // The searchers in the library's order: preload, Lua files, C libraries, C roots.
    lua_getfield(state, -1, "searchers");
    lua_pushcfunction(state, SearchLuaFile);
    lua_rawseti(state, -2, 2);
    for (auto searcher = static_cast<lua_Integer>(lua_rawlen(state, -1)); searcher > 2; --searcher) {
        lua_pushnil(state);
        lua_rawseti(state, -2, searcher);
    }
    lua_pop(state, 2);
}

} // namespace Lmf
