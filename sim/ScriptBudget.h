#pragma once
// The time and memory one script call may use, so that a script stuck in a loop or allocating
// without end raises a Lua error instead of freezing or exhausting the editor.

#include <chrono>
#include <cstddef>

#include "sim/ScriptWatchdog.h"

struct lua_State;

namespace Lmf {

struct ScriptLimits {
    std::chrono::milliseconds time{1000};         // per call into a script, and per frame for all of them
    std::size_t memory = std::size_t{256} << 20; // bytes held by the whole Lua state
};

struct ScriptBudget {
    ScriptLimits limits;

    std::size_t used = 0; // bytes the state holds now
    bool inCall = false;  // limits apply only inside CallWithinBudget
    std::chrono::steady_clock::time_point deadline;
    // All the calls of a frame together end by this; the first call of a frame always runs.
    std::chrono::steady_clock::time_point frameDeadline = std::chrono::steady_clock::time_point::max();
    bool frameCalled = false;  // a call ran since BeginScriptFrame
    bool frameSkipped = false; // a call or a script was left out since then
    bool frameSpent = false;   // a call of this frame failed past its deadline
    lua_State* calling = nullptr; // the thread CallWithinBudget runs, while inCall
    ScriptWatchdog watchdog;
    // The libraries' own functions, kept out of scripts' reach.
    int (*setHook)(lua_State*) = nullptr;
    int (*createThread)(lua_State*) = nullptr;
    int (*wrapThread)(lua_State*) = nullptr;
    int (*protectedCall)(lua_State*) = nullptr; // xpcall
};

// Routes the state's allocations through the budget and sets up the clock check, on a state
// whose libraries are open. The main thread is interrupted by the watchdog once a call is past
// its time; coroutines look at the clock every thousand instructions (they are made with a
// count hook). A script's debug.sethook still runs, but the clock check is put back on that
// thread right after, so no script can switch the time limit off. The budget must outlive the
// state.
void AttachScriptBudget(lua_State* state, ScriptBudget& budget);

// A frame begins: from now on all its calls together may run for the time limit; once it is
// spent, the frame's remaining calls are skipped (frameSkipped tells).
void BeginScriptFrame(ScriptBudget& budget);

// What CallWithinBudget answers for a call it skipped: the function and arguments are popped
// and nothing is pushed.
inline constexpr int kScriptCallSkipped = -1;

// lua_pcall without a message handler. With a budget attached, the call raises an error once
// the time limit has passed ("stopped: ...") and fails to grow the state beyond the memory
// limit ("<script>: not enough memory: ...", naming the called function's file). A call of a
// frame whose time is spent is not made at all (kScriptCallSkipped). Outside such calls the
// engine's own use of the state is never refused, since an error there would be unprotected.
int CallWithinBudget(lua_State* state, int arguments, int results);

// For C code that may run long without a Lua instruction or an allocation (pattern matching):
// once the call in progress is past its time limit, raises the time limit's error after
// "function: ", as the count hook would; otherwise returns. Without a budget it always returns.
void CheckScriptClock(lua_State* state, const char* function);

// Counts the steps of long C work and looks at the clock (CheckScriptClock) every few thousand:
// a step is a few nanoseconds, a look some tens.
struct ScriptClockSteps {
    static constexpr std::size_t kStepsPerCheck = 4096;

    lua_State* state;
    const char* function; // named in the time limit's error
    std::size_t steps = 0;

    void Add(std::size_t weight = 1)
    {
        steps += weight;
        if (steps >= kStepsPerCheck) {
            steps = 0;
            CheckScriptClock(state, function);
        }
    }
};

} // namespace Lmf
