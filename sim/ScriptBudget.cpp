#include "sim/ScriptBudget.h"

#include <cstdlib>

#include <lua.hpp>

namespace Lmf {

namespace {

// Instructions between clock checks: often enough to stop a loop promptly, rarely enough to
// cost nothing measurable.
constexpr int kInstructionsPerCheck = 1000;

void* Allocate(void* userData, void* block, std::size_t oldSize, std::size_t newSize)
{
    auto& budget = *static_cast<ScriptBudget*>(userData);
    const std::size_t heldBefore = block ? oldSize : 0; // without a block, oldSize names a type
    if (newSize == 0) {
        std::free(block);
        budget.used -= heldBefore;
        return nullptr;
    }
    // Lua collects garbage and retries once when this fails, then raises "not enough memory".
    if (budget.inCall && newSize > heldBefore && budget.used - heldBefore + newSize > budget.memoryLimit)
        return nullptr;
    void* resized = std::realloc(block, newSize);
    if (resized)
        budget.used = budget.used - heldBefore + newSize;
    return resized;
}

ScriptBudget* BudgetOf(lua_State* state)
{
    void* userData = nullptr;
    return lua_getallocf(state, &userData) == Allocate ? static_cast<ScriptBudget*>(userData) : nullptr;
}

void CheckClock(lua_State* state, lua_Debug*)
{
    const ScriptBudget* budget = BudgetOf(state);
    if (!budget || !budget->inCall || std::chrono::steady_clock::now() <= budget->deadline)
        return;
    // From now on every instruction errors, here and in the main thread (whose new coroutines
    // inherit it), so a script that catches the error with pcall cannot carry on.
    lua_sethook(state, CheckClock, LUA_MASKCOUNT, 1);
    lua_rawgeti(state, LUA_REGISTRYINDEX, LUA_RIDX_MAINTHREAD);
    lua_sethook(lua_tothread(state, -1), CheckClock, LUA_MASKCOUNT, 1);
    lua_pop(state, 1);
    luaL_where(state, 0); // the script's line; level 1 would be its caller
    lua_pushfstring(state, "stopped: the script ran longer than %d ms", static_cast<int>(budget->timeLimit.count()));
    lua_concat(state, 2);
    lua_error(state);
}

} // namespace

void AttachScriptBudget(lua_State* state, ScriptBudget& budget)
{
    // The blocks made so far came from the standard allocator, which also uses realloc and free.
    budget.used = static_cast<std::size_t>(lua_gc(state, LUA_GCCOUNT)) * 1024 +
                  static_cast<std::size_t>(lua_gc(state, LUA_GCCOUNTB));
    lua_setallocf(state, Allocate, &budget);
    lua_sethook(state, CheckClock, LUA_MASKCOUNT, kInstructionsPerCheck);
}

int CallWithinBudget(lua_State* state, int arguments, int results)
{
    ScriptBudget* budget = BudgetOf(state);
    if (!budget || budget->inCall) // a call from inside a call keeps the outer limits
        return lua_pcall(state, arguments, results, 0);
    budget->deadline = std::chrono::steady_clock::now() + budget->timeLimit;
    budget->inCall = true;
    const int status = lua_pcall(state, arguments, results, 0);
    budget->inCall = false;
    lua_sethook(state, CheckClock, LUA_MASKCOUNT, kInstructionsPerCheck);
    return status;
}

} // namespace Lmf
