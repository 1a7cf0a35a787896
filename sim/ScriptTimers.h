#pragma once
// The timers of "After" and "Every": a function called once after some seconds of play, or each
// time that many seconds pass. Each timer belongs to the entity whose script started it and ends
// with it; all of them end with their engine, so none outlives the world it was started in.

#include <cstdint>
#include <functional>
#include <queue>
#include <unordered_map>
#include <vector>

#include "scene/Registry.h"

struct lua_State;

namespace Lmf {

class ScriptTimers {
public:
    // Sets up the metatable of the state's timer objects. Once per state, before any Start.
    static void Prepare(lua_State* state);

    // Starts a timer of owner calling the function at functionIndex at now + seconds, and then
    // every seconds when repeating. Pushes its timer object, which answers ":Cancel()".
    void Start(lua_State* state, EntityHandle owner, double now, double seconds, bool repeating, int functionIndex);

    // Ends the timer whose object is at index; a timer already ended is no error. False when the
    // value there is no timer.
    bool Cancel(lua_State* state, int index);

    // Called before each callback with the timer's owner: false when the owner has gone, which
    // ends its timer instead. Sets up whatever the callback acts on.
    using OwnerCheck = std::function<bool(EntityHandle owner)>;

    // Calls every timer due by now, earliest first (a repeating one as often as its time passed);
    // timers started by these calls wait for the next run. An error in a callback is reported
    // under "[LUA RUNTIME] "; a call skipped because the frame's time is spent stops the run and
    // leaves the rest due.
    void Run(lua_State* state, double now, const OwnerCheck& ownerLives);

    // Ends the timers of an entity that left.
    void EndWith(lua_State* state, EntityHandle owner);

    std::size_t Count() const { return timers.size(); }

private:
    struct Timer {
        EntityHandle owner = kNullEntity;
        double due = 0.0;
        double period = 0.0; // 0: once
        int objectRef = 0;   // the timer object, holding the function as its user value
    };
    struct Due {
        double due;
        std::uint64_t id;
        // The earliest at the top of the queue; the first started among equals.
        bool operator<(const Due& other) const { return due != other.due ? due > other.due : id > other.id; }
    };

    void End(lua_State* state, std::unordered_map<std::uint64_t, Timer>::iterator timer);

    std::unordered_map<std::uint64_t, Timer> timers; // live ones, by id
    // When each live timer is due; entries of ended timers, or of earlier dues, are skipped.
    std::priority_queue<Due> queue;
    std::vector<Due> startedWhileRunning;
    bool running = false;
    std::uint64_t nextId = 1;
};

// The global functions "After(seconds, fn)" and "Every(seconds, fn)", for the engine's table of
// functions: they start a timer of the running entity on the engine's clock.
int After(lua_State* state);
int Every(lua_State* state);

} // namespace Lmf
