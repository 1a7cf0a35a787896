#pragma once
// The ways a script loads more code, as scripts get them: text only, from regular files only,
// and never from C libraries.

struct lua_State;

namespace Lmf {

// On a state whose standard libraries are open:
// - load, loadfile and dofile take Lua source text only: a precompiled chunk fails to load with
//   one message (see ScriptSource.h). loadfile and dofile read a file as a script's own file is
//   read: a regular file of bounded size; without a file name they would read standard input,
//   and are refused.
// - require finds Lua files as before (package.path, package.searchpath), looking at regular
//   files only, and loads them the same way; package.loadlib, package.cpath and the searchers
//   of C modules are gone: a C library runs outside every limit, and can end the program.
void OpenScriptLoaders(lua_State* state);

} // namespace Lmf
