#pragma once
// The timers of "After" and "Every": a function called once after some seconds of play, or each
// time that many seconds pass. Each timer belongs to the entity whose script started it and ends
// with it; all of them end with their engine, so none outlives the world it was started in.

#include <cstdint>
#include <functional>
#include <vector>

#include "scene/Registry.h"

struct lua_State;

namespace Lmf {

class ScriptTimers {
public:
    // Sets up the metatable of the state's timer objects. Once per state, before any Start.
    static void Prepare(lua_State* state);

    // Starts a timer of owner calling the function at functionIndex at now + seconds, and then
    // every seconds when repeating. Pushes its timer object, which answers ":Cancel()": a light
    // userdata holding the timer's id, so starting one allocates nothing in the state.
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

    std::size_t Count() const { return liveCount; }

private:
    // A timer's id is its slot and the slot's generation, so an id outlives its timer harmlessly.
    struct Timer {
        EntityHandle owner = kNullEntity;
        double due = 0.0;
        double period = 0.0; // 0: once
        int functionRef = 0;
        std::uint32_t generation = 0; // counts the timers the slot has held
        bool live = false;
    };
    struct Due {
        double due;
        std::uint64_t order; // of the start, for timers due at the same time
        std::uint64_t id;
        // The earliest at the top of the queue; the first started among equals.
        bool operator<(const Due& other) const { return due != other.due ? due > other.due : order > other.order; }
    };

    // The live timer of an id, or null.
    Timer* Find(std::uint64_t id);
    void End(lua_State* state, std::uint32_t slot);
    void Queue(const Due& due);
    Due PopEarliest();

    std::vector<Timer> slots;
    std::vector<std::uint32_t> freeSlots;
    std::size_t liveCount = 0;
    // When each live timer is due; entries of ended timers, or of earlier dues, are skipped, and
    // dropped all at once when they come to outnumber the live ones.
    std::vector<Due> queue; // a heap, the earliest first
    std::vector<Due> startedWhileRunning;
    bool running = false;
    std::uint64_t sequence = 0; // orders timers due at the same time by their start
};

// The global functions "After(seconds, fn)" and "Every(seconds, fn)", for the engine's table of
// functions: they start a timer of the running entity on the engine's clock.
int After(lua_State* state);
int Every(lua_State* state);

} // namespace Lmf
