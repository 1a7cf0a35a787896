#include "sim/ScriptBudget.h"

#include <cstdlib>

#include <lua.hpp>

namespace Lmf {

namespace {

// Instructions between clock checks: often enough to stop a loop promptly, rarely enough to
// cost nothing measurable.
constexpr int kInstructionsPerCheck = 1000;

// One instruction can spend long in C on large blocks (string.rep, table.concat), so growing
// to this size looks at the clock too; the count hook alone might not look again for seconds.
constexpr std::size_t kBlockWorthAClockCheck = std::size_t{64} << 10;

bool PastDeadline(const ScriptBudget& budget) { return std::chrono::steady_clock::now() > budget.deadline; }

bool Refused(const ScriptBudget& budget, std::size_t heldBefore, std::size_t newSize)
{
    if (!budget.inCall || newSize <= heldBefore)
        return false;
    return budget.used - heldBefore + newSize > budget.limits.memory ||
           (newSize >= kBlockWorthAClockCheck && PastDeadline(budget));
}

void PushTimeError(lua_State* state, const ScriptBudget& budget)
{
    lua_pushfstring(state, "stopped: the script ran longer than %d ms", static_cast<int>(budget.limits.time.count()));
}

void* Allocate(void* userData, void* block, std::size_t oldSize, std::size_t newSize)
{
    auto& budget = *static_cast<ScriptBudget*>(userData);
    const std::size_t heldBefore = block ? oldSize : 0; // without a block, oldSize names a type
    if (newSize == 0) {
        std::free(block);
        budget.used -= heldBefore;
        return nullptr;
    }
    // Lua collects garbage and retries once when this fails, then raises a memory error.
    if (Refused(budget, heldBefore, newSize))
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

bool TimeIsUp(const ScriptBudget* budget) { return budget && budget->inCall && PastDeadline(*budget); }

void CheckClock(lua_State* state, lua_Debug*);

// Raises the time error after the text on top of the stack. From now on every instruction
// errors, here and in the main thread (whose new coroutines inherit it), so a script that
// catches the error with pcall cannot carry on.
void RaiseTimeError(lua_State* state, const ScriptBudget& budget)
{
    lua_sethook(state, CheckClock, LUA_MASKCOUNT, 1);
    lua_rawgeti(state, LUA_REGISTRYINDEX, LUA_RIDX_MAINTHREAD);
    lua_sethook(lua_tothread(state, -1), CheckClock, LUA_MASKCOUNT, 1);
    lua_pop(state, 1);
    PushTimeError(state, budget);
    lua_concat(state, 2);
    lua_error(state);
}

void CheckClock(lua_State* state, lua_Debug*)
{
    const ScriptBudget* budget = BudgetOf(state);
    if (!TimeIsUp(budget))
        return;
    luaL_where(state, 0); // the script's line; level 1 would be its caller
    RaiseTimeError(state, *budget);
}

// debug.sethook as scripts see it: the library's own, then the clock check back on the thread
// it changed. A hook of the script's own therefore never runs; the limit matters more.
int SetHookKeepingTheClock(lua_State* state)
{
    const ScriptBudget& budget = *BudgetOf(state);
    lua_State* thread = lua_isthread(state, 1) ? lua_tothread(state, 1) : state;
    const int arguments = lua_gettop(state);
    lua_pushcfunction(state, budget.setHook);
    lua_insert(state, 1);
    lua_call(state, arguments, 0);
    lua_sethook(thread, CheckClock, LUA_MASKCOUNT, kInstructionsPerCheck);
    return 0;
}

} // namespace

void AttachScriptBudget(lua_State* state, ScriptBudget& budget)
{
    // The blocks made so far came from the standard allocator, which also uses realloc and free.
    budget.used = static_cast<std::size_t>(lua_gc(state, LUA_GCCOUNT)) * 1024 +
                  static_cast<std::size_t>(lua_gc(state, LUA_GCCOUNTB));
    lua_setallocf(state, Allocate, &budget);
    lua_sethook(state, CheckClock, LUA_MASKCOUNT, kInstructionsPerCheck);

    // The original stays on the C side only: an upvalue or a registry entry could be read
    // back with debug.getupvalue or debug.getregistry. The library table is also
    // package.loaded.debug, so this one assignment covers both names.
    lua_getglobal(state, LUA_DBLIBNAME);
    if (lua_getfield(state, -1, "sethook") == LUA_TFUNCTION && lua_tocfunction(state, -1)) {
        budget.setHook = lua_tocfunction(state, -1);
        lua_pushcfunction(state, SetHookKeepingTheClock);
        lua_setfield(state, -3, "sethook");
    }
    lua_pop(state, 2);
}

int CallWithinBudget(lua_State* state, int arguments, int results)
{
    ScriptBudget* budget = BudgetOf(state);
    if (!budget || budget->inCall) // a call from inside a call keeps the outer limits
        return lua_pcall(state, arguments, results, 0);
    budget->deadline = std::chrono::steady_clock::now() + budget->limits.time;
    budget->inCall = true;
    const int status = lua_pcall(state, arguments, results, 0);
    budget->inCall = false;
    lua_sethook(state, CheckClock, LUA_MASKCOUNT, kInstructionsPerCheck);
    if (status == LUA_ERRMEM) { // Lua's own text names no limit, and may stand for the clock
        lua_pop(state, 1);
        if (PastDeadline(*budget))
            PushTimeError(state, *budget);
        else
            lua_pushfstring(state, "not enough memory: all scripts together may hold at most %d MiB",
                            static_cast<int>(budget->limits.memory >> 20));
    }
    return status;
}

void CheckScriptClock(lua_State* state, const char* function)
{
    const ScriptBudget* budget = BudgetOf(state);
    if (!TimeIsUp(budget))
        return;
    luaL_where(state, 1); // the line that called the function
    lua_pushfstring(state, "%s: ", function);
    lua_concat(state, 2);
    RaiseTimeError(state, *budget);
}

} // namespace Lmf
