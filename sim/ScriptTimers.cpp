#include "sim/ScriptTimers.h"

#include <lua.hpp>

#include "sim/EngineFunctions.h"
#include "sim/ScriptArguments.h"
#include "sim/ScriptBudget.h"
#include "sim/ScriptDispatch.h"
#include "sim/ScriptSandbox.h"

namespace Lmf {

namespace {

const char kMetatableKey = 0; // registry key of the timer objects' metatable

// The id of the timer object at index, or 0 when the value is none.
std::uint64_t TimerId(lua_State* state, int index)
{
    void* block = lua_touserdata(state, index);
    if (!block || !lua_getmetatable(state, index))
        return 0;
    lua_rawgetp(state, LUA_REGISTRYINDEX, &kMetatableKey);
    const bool timer = lua_rawequal(state, -1, -2);
    lua_pop(state, 2);
    return timer ? *static_cast<std::uint64_t*>(block) : 0;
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
    if (repeating ? seconds <= 0.0f : seconds < 0.0f)
        RaiseScriptError(state, function, repeating ? "seconds must be above 0" : "seconds must not be below 0");
    if (lua_type(state, 2) != LUA_TFUNCTION)
        RaiseScriptError(state, function, "the callback must be a function, not %s", luaL_typename(state, 2));
    ScriptTargets& targets = TargetsOf(state);
    targets.timers.Start(state, targets.entity, targets.time, seconds, repeating, 2);
    return 1;
}

} // namespace

void ScriptTimers::Prepare(lua_State* state)
{
    lua_createtable(state, 0, 1);
    lua_createtable(state, 0, 1);
    lua_pushcfunction(state, CancelTimer);
    lua_setfield(state, -2, "Cancel");
    lua_setfield(state, -2, "__index");
    CloseMetatable(state, -1);
    lua_rawsetp(state, LUA_REGISTRYINDEX, &kMetatableKey);
}

void ScriptTimers::Start(lua_State* state, EntityHandle owner, double now, double seconds, bool repeating,
                         int functionIndex)
{
    functionIndex = lua_absindex(state, functionIndex);
    const std::uint64_t id = nextId++;
    *static_cast<std::uint64_t*>(lua_newuserdatauv(state, sizeof id, 1)) = id;
    lua_rawgetp(state, LUA_REGISTRYINDEX, &kMetatableKey);
    lua_setmetatable(state, -2);
    lua_pushvalue(state, functionIndex);
    lua_setiuservalue(state, -2, 1);
    lua_pushvalue(state, -1);
    const int objectRef = luaL_ref(state, LUA_REGISTRYINDEX);
    const Due due{now + seconds, id};
    timers.emplace(id, Timer{owner, due.due, repeating ? seconds : 0.0, objectRef});
    if (running)
        startedWhileRunning.push_back(due);
    else
        queue.push(due);
}

void ScriptTimers::End(lua_State* state, std::unordered_map<std::uint64_t, Timer>::iterator timer)
{
    luaL_unref(state, LUA_REGISTRYINDEX, timer->second.objectRef);
    timers.erase(timer);
}

bool ScriptTimers::Cancel(lua_State* state, int index)
{
    const std::uint64_t id = TimerId(state, index);
    if (id == 0)
        return false;
    if (const auto timer = timers.find(id); timer != timers.end())
        End(state, timer);
    return true;
}

void ScriptTimers::Run(lua_State* state, double now, const OwnerCheck& ownerLives)
{
    running = true;
    while (!queue.empty() && queue.top().due <= now) {
        const Due next = queue.top();
        queue.pop();
        auto timer = timers.find(next.id);
        if (timer == timers.end() || timer->second.due != next.due)
            continue; // cancelled, or due again later
        if (!ownerLives(timer->second.owner)) {
            End(state, timer);
            continue;
        }
        lua_rawgeti(state, LUA_REGISTRYINDEX, timer->second.objectRef);
        lua_getiuservalue(state, -1, 1);
        lua_remove(state, -2);
        const int status = CallWithinBudget(state, 0, 0);
        if (status == kScriptCallSkipped) {
            queue.push(next);
            break;
        }
        if (status != LUA_OK)
            ReportLuaError(state, "[LUA RUNTIME] ");
        timer = timers.find(next.id); // the callback may have cancelled it or started others
        if (timer == timers.end())
            continue;
        Timer& ran = timer->second;
        // A period too small to move a late clock on would repeat for ever.
        if (ran.period > 0.0 && ran.due + ran.period > ran.due) {
            ran.due += ran.period;
            queue.push({ran.due, next.id});
        } else {
            End(state, timer);
        }
    }
    running = false;
    for (const Due& due : startedWhileRunning)
        queue.push(due);
    startedWhileRunning.clear();
}

void ScriptTimers::EndWith(lua_State* state, EntityHandle owner)
{
    for (auto timer = timers.begin(); timer != timers.end();) {
        const auto next = std::next(timer);
        if (timer->second.owner == owner)
            End(state, timer);
        timer = next;
    }
}

int After(lua_State* state) { return StartTimer(state, "After", false); }
int Every(lua_State* state) { return StartTimer(state, "Every", true); }

} // namespace Lmf
