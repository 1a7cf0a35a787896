#pragma once
// Lua's pattern matching (string.find, match, gmatch and gsub) written again so that it can be
// stopped: the standard library's matcher runs in C without a Lua instruction or an
// allocation, so neither the count hook nor the memory limit can stop a pattern that
// backtracks for hours ('.-.-.-.-b' on a few thousand characters).

struct lua_State;

namespace Lmf {

// Replaces find, match, gmatch and gsub in the state's string table (also the strings'
// __index, so s:find(...) is covered too) by functions that give the same results and errors,
// and that count their steps: every few thousand steps they look at the script's clock and,
// once its time is up, fail with "string.find: stopped: the script ran longer than ...".
void OpenBoundedPatterns(lua_State* state);

} // namespace Lmf
