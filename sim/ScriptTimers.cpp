/*
 * Keeps script callbacks in reusable slots and calls them from a heap of due times. Starting a
 * timer stores its function in the Lua registry and hands the script an id packed into a light
 * userdata. Cancelling or ending one only frees its slot, leaving its heap entry to be recognised
 * as stale by a lookup of the id. Each run pops what is due, checks the owner, calls the function,
 * then ends the timer or queues its next due time.
 */
#include "sim/ScriptTimers.h"

#include <algorithm>

#include <lua.hpp>

#include "sim/EngineFunctions.h"
#include "sim/ScriptArguments.h"
#include "sim/ScriptBudget.h"
#include "sim/ScriptDispatch.h"
#include "sim/ScriptSandbox.h"

namespace Lmf {

namespace {

// The top bit set: no address a script's value may have, so an id is never taken for a table.
constexpr std::uint64_t kIdBit = std::uint64_t{1} << 63;
// 31 bits, as the id's top bit is taken by kIdBit.
constexpr std::uint32_t kGenerationMask = 0x7FFFFFFFu;

std::uint64_t TimerId(std::uint32_t slot, std::uint32_t generation)
{
    // Slot 5 in generation 2 gives 0x8000000200000005.
    return kIdBit | static_cast<std::uint64_t>(generation & kGenerationMask) << 32 | slot;
}

int CancelTimer(lua_State* state)
{
    if (!TargetsOf(state).timers.Cancel(state, 1))
        RaiseScriptError(state, "Cancel", "expected a timer, not %s (call it with a colon: timer:Cancel())",
                         luaL_typename(state, 1));
    return 0;
}

int StartTimer(lua_State* state, const char* function, bool repeating)
{
    const float seconds = CheckFinite(state, 1, function, "seconds");
    // Zero is accepted for a single call, which is then due at once, but not as a period.
    if (repeating ? seconds <= 0.0f : seconds < 0.0f)
        RaiseScriptError(state, function, repeating ? "seconds must be above 0" : "seconds must not be below 0");
    if (lua_type(state, 2) != LUA_TFUNCTION)
        RaiseScriptError(state, function, "the callback must be a function, not %s", luaL_typename(state, 2));
    ScriptTargets& targets = TargetsOf(state);
    targets.timers.Start(state, targets.entity, targets.time, seconds, repeating, 2);
    return 1;
}

} // namespace

// Timer objects are the state's only light userdata (scripts cannot make one), so the metatable
// all light userdata share is theirs.
void ScriptTimers::Prepare(lua_State* state)
{
    // Lua keeps one metatable for the whole light userdata type, so setting it through this null
    // pointer reaches every timer object.
    lua_pushlightuserdata(state, nullptr);
    lua_createtable(state, 0, 1);
    lua_createtable(state, 0, 1);
    lua_pushcfunction(state, CancelTimer);
    lua_setfield(state, -2, "Cancel");
    lua_setfield(state, -2, "__index");
    CloseMetatable(state, -1);
    lua_setmetatable(state, -2);
    lua_pop(state, 1);
}

void ScriptTimers::Start(lua_State* state, EntityHandle owner, double now, double seconds, bool repeating,
                         int functionIndex)
{
    // luaL_ref pops what it stores, so it gets a copy; the reference keeps the function from being
    // collected.
    lua_pushvalue(state, functionIndex);
    const int functionRef = luaL_ref(state, LUA_REGISTRYINDEX);
    if (freeSlots.empty()) {
        freeSlots.push_back(static_cast<std::uint32_t>(slots.size()));
        slots.emplace_back();
    }
    const std::uint32_t slot = freeSlots.back();
    freeSlots.pop_back();
    // Taken only after the slots may have grown, which would invalidate it.
    Timer& timer = slots[slot];
    timer.owner = owner;
    timer.due = now + seconds;
    timer.period = repeating ? seconds : 0.0;
    timer.functionRef = functionRef;
    timer.live = true;
    ++liveCount;
    const Due due{timer.due, sequence++, TimerId(slot, timer.generation)};
    // Held back so that a callback starting After(0, ...) again and again cannot keep the current
    // run going.
    if (running)
        startedWhileRunning.push_back(due);
    else
        Queue(due);
    lua_pushlightuserdata(state, reinterpret_cast<void*>(static_cast<std::uintptr_t>(due.id)));
}

ScriptTimers::Timer* ScriptTimers::Find(std::uint64_t id)
{
    const auto slot = static_cast<std::uint32_t>(id);
    // The slot is checked against the size before it is indexed. Both generations are masked
    // because the counter has 32 bits and the id carries 31.
    if ((id & kIdBit) == 0 || slot >= slots.size() || !slots[slot].live ||
        (slots[slot].generation & kGenerationMask) != (static_cast<std::uint32_t>(id >> 32) & kGenerationMask))
        return nullptr;
    return &slots[slot];
}

void ScriptTimers::End(lua_State* state, std::uint32_t slot)
{
    // Only for a live slot: a second call would put it in freeSlots twice. The raised generation
    // makes ids already handed out fail in Find.
    Timer& timer = slots[slot];
    luaL_unref(state, LUA_REGISTRYINDEX, timer.functionRef);
    timer.live = false;
    ++timer.generation;
    freeSlots.push_back(slot);
    --liveCount;
}

void ScriptTimers::Queue(const Due& due)
{
    queue.push_back(due);
    std::push_heap(queue.begin(), queue.end());
    // With 10 live timers the sweep starts at 84 entries. Erasing breaks the heap order, hence the
    // rebuild.
    if (queue.size() < 2 * liveCount + 64)
        return;
    std::erase_if(queue, [this](const Due& entry) {
        const Timer* timer = Find(entry.id);
        return !timer || timer->due != entry.due;
    });
    std::make_heap(queue.begin(), queue.end());
}

ScriptTimers::Due ScriptTimers::PopEarliest()
{
    // Needs a queue that is not empty; pop_heap moves the earliest entry to the back.
    std::pop_heap(queue.begin(), queue.end());
    const Due earliest = queue.back();
    queue.pop_back();
    return earliest;
}

bool ScriptTimers::Cancel(lua_State* state, int index)
{
    if (lua_type(state, index) != LUA_TLIGHTUSERDATA)
        return false;
    const auto id = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(lua_touserdata(state, index)));
    if (Find(id))
        End(state, static_cast<std::uint32_t>(id));
    return true;
}

void ScriptTimers::Run(lua_State* state, double now, const OwnerCheck& ownerLives)
{
    running = true;
    while (!queue.empty() && queue.front().due <= now) {
        const Due next = PopEarliest();
        const auto slot = static_cast<std::uint32_t>(next.id);
        const Timer* timer = Find(next.id);
        if (!timer || timer->due != next.due)
            continue; // cancelled, or due again later
        if (!ownerLives(timer->owner)) {
            End(state, slot);
            continue;
        }
        lua_rawgeti(state, LUA_REGISTRYINDEX, timer->functionRef);
        const int status = CallWithinBudget(state, 0, 0);
        if (status == kScriptCallSkipped) {
            // Goes back with its due time and order unchanged, so it keeps its place for the next
            // run.
            Queue(next);
            break;
        }
        if (status != LUA_OK)
            ReportLuaError(state, "[LUA RUNTIME] ");
        // Looked up afresh because a Start in the callback may have reallocated slots, leaving the
        // earlier pointer dangling.
        Timer* ran = Find(next.id); // the callback may have cancelled it, or started others
        if (!ran)
            continue;
        // A period too small to move a late clock on would repeat for ever.
        if (ran->period > 0.0 && ran->due + ran->period > ran->due) {
            // Counted from the due time, not from now, so late runs cause no drift: a period of 1
            // first due at 1, run at 3.5, is called for 1, 2 and 3, then waits for 4.
            ran->due += ran->period;
            Queue({ran->due, next.order, next.id});
        } else {
            End(state, slot);
        }
    }
    running = false;
    // One cancelled in the meantime is queued too, and skipped when popped.
    for (const Due& due : startedWhileRunning)
        Queue(due);
    startedWhileRunning.clear();
}

void ScriptTimers::EndWith(lua_State* state, EntityHandle owner)
{
    // Ending a timer never resizes slots, so the scan can go on.
    for (std::uint32_t slot = 0; slot < slots.size(); ++slot)
        if (slots[slot].live && slots[slot].owner == owner)
            End(state, slot);
}

int After(lua_State* state) { return StartTimer(state, "After", false); }
int Every(lua_State* state) { return StartTimer(state, "Every", true); }

} // namespace Lmf
