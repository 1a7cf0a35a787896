#include "sim/ScriptBudget.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include <lua.hpp>

#include "sim/BoundedTables.h"

namespace Lmf {

namespace {

// Instructions between clock checks in coroutines: often enough to stop a loop promptly,
// rarely enough to cost little.
constexpr int kInstructionsPerCheck = 1000;

// The budget of the call this thread is in, for the watchdog's signal.
thread_local ScriptBudget* runningBudget = nullptr;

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

// Runs on the thread of a call the watchdog found past its time: from now on the call's
// thread checks the clock at every instruction (Lua allows setting a hook in a signal handler).
void OnWatchdogSignal(int)
{
    const int savedErrno = errno;
    ScriptBudget* budget = runningBudget;
    if (TimeIsUp(budget))
        lua_sethook(budget->calling, CheckClock, LUA_MASKCOUNT, 1);
    errno = savedErrno;
}

// coroutine.create and coroutine.wrap as scripts see them: the library's own, called while this
// thread looks at the clock, so that the new thread inherits the count hook (the watchdog
// interrupts only the thread that called into the state); this thread's hook is put back after.
int NewThreadWithClock(lua_State* state, lua_CFunction original)
{
    luaL_checktype(state, 1, LUA_TFUNCTION); // the library's own check, before anything changes
    const lua_Hook hook = lua_gethook(state);
    const int mask = lua_gethookmask(state);
    const int count = lua_gethookcount(state);
    lua_sethook(state, CheckClock, LUA_MASKCOUNT, kInstructionsPerCheck);
    lua_pushcfunction(state, original);
    lua_insert(state, 1);
    lua_call(state, lua_gettop(state) - 1, 1);
    lua_sethook(state, hook, mask, count);
    return 1;
}

int CreateWithClock(lua_State* state) { return NewThreadWithClock(state, BudgetOf(state)->createThread); }
int WrapWithClock(lua_State* state) { return NewThreadWithClock(state, BudgetOf(state)->wrapThread); }

// Puts f in place of the C function name of the library table on top of the stack, returning
// the library's own (none if it is not a C function: then nothing changes).
lua_CFunction Replace(lua_State* state, const char* name, lua_CFunction f)
{
    lua_CFunction original = nullptr;
    if (lua_getfield(state, -1, name) == LUA_TFUNCTION)
        original = lua_tocfunction(state, -1);
    lua_pop(state, 1);
    if (original) {
        lua_pushcfunction(state, f);
        lua_setfield(state, -2, name);
    }
    return original;
}

// The message handler as xpcall hands it to Lua: the script's own (its one upvalue) unless the
// call's time is up. The clock check raises its error inside the count hook, where Lua runs the
// handler with hooks off: a handler that looped would never be stopped. Past the time the error
// therefore goes through unhandled, as it is.
int HandlerWithinTime(lua_State* state)
{
    if (TimeIsUp(BudgetOf(state)))
        return 1;
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, lua_gettop(state) - 1, LUA_MULTRET);
    return lua_gettop(state);
}

int ReturnEverything(lua_State* state, int, lua_KContext) { return lua_gettop(state); }

// xpcall as scripts see it: the library's own with the handler wrapped; the call may yield.
int ProtectedCallWithinTime(lua_State* state)
{
    luaL_checktype(state, 2, LUA_TFUNCTION); // the library's own check, naming xpcall
    lua_pushvalue(state, 2);
    lua_pushcclosure(state, HandlerWithinTime, 1);
    lua_replace(state, 2);
    lua_pushcfunction(state, BudgetOf(state)->protectedCall);
    lua_insert(state, 1);
    lua_callk(state, lua_gettop(state) - 1, LUA_MULTRET, 0, ReturnEverything);
    return lua_gettop(state);
}

// Replaces the memory error on top of the stack by the engine's, naming the file of the
// function at index (what ran out), or by the time error when the clock is what refused.
void ReplaceMemoryError(lua_State* state, const ScriptBudget& budget, int function)
{
    lua_pop(state, 1);
    if (PastDeadline(budget)) {
        PushTimeError(state, budget);
        return;
    }
    lua_Debug info;
    lua_pushvalue(state, function);
    lua_getinfo(state, ">S", &info);
    lua_pushfstring(state, "%s: not enough memory: all scripts together may hold at most %d MiB", info.short_src,
                    static_cast<int>(budget.limits.memory >> 20));
}

// How often the watchdog looks: a call stops at most this long after its time is up.
std::chrono::milliseconds WatchdogPeriod(const ScriptLimits& limits)
{
    using std::chrono::milliseconds;
    return std::clamp(limits.time / 4, milliseconds(5), milliseconds(50));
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
    budget.watchdog.Start(WatchdogPeriod(budget.limits), OnWatchdogSignal);

    // The originals stay on the C side only: an upvalue or a registry entry could be read
    // back with debug.getupvalue or debug.getregistry. A library table is also its entry in
    // package.loaded, so one assignment covers both names.
    lua_getglobal(state, LUA_DBLIBNAME);
    budget.setHook = Replace(state, "sethook", SetHookKeepingTheClock);
    lua_getglobal(state, LUA_COLIBNAME);
    budget.createThread = Replace(state, "create", CreateWithClock);
    budget.wrapThread = Replace(state, "wrap", WrapWithClock);
    lua_pushglobaltable(state);
    budget.protectedCall = Replace(state, "xpcall", ProtectedCallWithinTime);
    lua_pop(state, 3);
    OpenBoundedTables(state);
}

void BeginScriptFrame(ScriptBudget& budget)
{
    budget.frameDeadline = std::chrono::steady_clock::now() + budget.limits.time;
    budget.frameCalled = false;
    budget.frameSkipped = false;
    budget.frameSpent = false;
}

int CallWithinBudget(lua_State* state, int arguments, int results)
{
    ScriptBudget* budget = BudgetOf(state);
    if (!budget || budget->inCall) // a call from inside a call keeps the outer limits
        return lua_pcall(state, arguments, results, 0);
    // The frame's time is spent when a call failed past the deadline or the watchdog saw it
    // pass; a call that just ran late is caught by the watchdog within its period. No clock is
    // read: a frame calls into scripts twice per entity.
    const bool inFrame = budget->frameDeadline != std::chrono::steady_clock::time_point::max();
    if (budget->frameCalled && (budget->frameSpent || budget->watchdog.SawPass(budget->frameDeadline))) {
        budget->frameSkipped = true;
        lua_pop(state, arguments + 1);
        return kScriptCallSkipped;
    }
    budget->frameCalled = true;
    // The frame's deadline is never later than the call's own limit would end it.
    budget->deadline = inFrame ? budget->frameDeadline : std::chrono::steady_clock::now() + budget->limits.time;
    // A copy of the function stays below the call, to name its file if memory runs out.
    const int function = lua_gettop(state) - arguments;
    lua_pushvalue(state, function);
    lua_insert(state, function);
    budget->calling = state;
    budget->inCall = true;
    ScriptBudget* outer = runningBudget;
    runningBudget = budget;
    budget->watchdog.Watch(budget->deadline);
    const int status = lua_pcall(state, arguments, results, 0);
    budget->watchdog.Unwatch();
    runningBudget = outer;
    budget->inCall = false;
    // The watchdog's hook, the time error's or one a script set: the next call starts without.
    if (lua_gethookmask(state) != 0)
        lua_sethook(state, nullptr, 0, 0);
    if (status == LUA_ERRMEM) // Lua's own text names no limit, and may stand for the clock
        ReplaceMemoryError(state, *budget, function);
    if (status != LUA_OK && inFrame && PastDeadline(*budget))
        budget->frameSpent = true;
    lua_remove(state, function);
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
