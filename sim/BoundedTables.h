#pragma once
// table.sort, insert, remove and move written again so that they can be stopped: the library's
// own loops over the elements run in C, where neither the count hook nor the memory limit looks
// (sorting long strings compares them for minutes; a move over 2^40 empty places never
// allocates, and a __len may claim any length).

struct lua_State;

namespace Lmf {

// Replaces sort, insert, remove and move in the state's table library by functions that give
// the same results and errors (sort may order equal elements differently, as Lua's own may
// from one run to the next) and that look at the script's clock as they go: once its time is
// up they fail with "table.sort: stopped: the script ran longer than ..." (naming the function).
void OpenBoundedTables(lua_State* state);

} // namespace Lmf
