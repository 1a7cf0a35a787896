#pragma once
// Script source: read only from a regular file of bounded size, and compiled only as text. Lua
// does not verify precompiled chunks, and a damaged one can crash the program, so every way a
// script gets code in (its file, load, loadfile, dofile, require) refuses them with one message.

#include <cstddef>
#include <string>
#include <string_view>

#include <lua.hpp>

namespace Lmf {

// The largest script file read: hundreds of times a long hand-written script, and still
// read, compared and compiled in a small part of a frame. A file this large is rather a
// device or data read by mistake, which would otherwise fill the memory.
constexpr std::size_t kLargestScriptFile = std::size_t{16} << 20;

// The source of the script file at path. False with error set to "cannot open <path>: <why>"
// when it is missing, not a regular file (a FIFO or a device would wait or never end) or larger
// than kLargestScriptFile.
bool ReadScriptSource(const std::string& path, std::string& source, std::string& error);

// Compiles source as the chunk of the file at path, named "@path", as luaL_loadfilex would (a
// byte order mark and a first line starting with '#' are skipped). Pushes the function and
// returns LUA_OK, or pushes the message and returns the error status.
int LoadScriptSource(lua_State* state, std::string_view source, const std::string& path);

// ReadScriptSource then LoadScriptSource; a file that does not read is an LUA_ERRFILE.
int LoadScriptFile(lua_State* state, const std::string& path);

// lua_load in text mode. A precompiled chunk fails with "<who>: a precompiled chunk is refused
// (scripts run from Lua source text only)".
int LoadText(lua_State* state, lua_Reader reader, void* data, const char* chunkName, const char* who);
// The same for a chunk held in one string.
int LoadText(lua_State* state, std::string_view text, const char* chunkName, const char* who);

} // namespace Lmf
