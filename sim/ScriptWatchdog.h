#pragma once
// A thread that interrupts a script call running past its deadline, so that calls within their
// time need no clock check at all: a count hook would make Lua look at every instruction.
// Once the deadline of the call in progress has passed, the watchdog sends the thread running
// it ScriptWatchdogSignal(), every period until the call ends; the handler (the owner's) then
// runs on that thread, where it may set a Lua hook as a signal handler may.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <mutex>
#include <thread>

#include <pthread.h>

namespace Lmf {

// The signal the watchdog sends (a real-time one of its own).
int ScriptWatchdogSignal();

class ScriptWatchdog {
public:
    ScriptWatchdog() = default;
    ~ScriptWatchdog();
    ScriptWatchdog(const ScriptWatchdog&) = delete;
    ScriptWatchdog& operator=(const ScriptWatchdog&) = delete;

    // Installs handler for the signal (once per program; later calls change nothing) and starts
    // looking every period. Once per watchdog.
    void Start(std::chrono::milliseconds period, void (*handler)(int));

    // The calling thread is in a call that should end by deadline; Unwatch when it has.
    void Watch(std::chrono::steady_clock::time_point deadline)
    {
        caller.store(pthread_self(), std::memory_order_relaxed);
        deadlineTicks.store(deadline.time_since_epoch().count(), std::memory_order_release);
    }
    void Unwatch() { deadlineTicks.store(kNoDeadline, std::memory_order_release); }

    // Whether the watchdog has seen deadline pass during a call (without a look at the clock).
    bool SawPass(std::chrono::steady_clock::time_point deadline) const
    {
        return passedTicks.load(std::memory_order_acquire) >= deadline.time_since_epoch().count();
    }

private:
    using Ticks = std::chrono::steady_clock::rep;
    static constexpr Ticks kNoDeadline = std::numeric_limits<Ticks>::max();

    void Run(std::chrono::milliseconds period);

    std::atomic<Ticks> deadlineTicks{kNoDeadline};
    std::atomic<Ticks> passedTicks{std::numeric_limits<Ticks>::min()}; // the latest deadline seen passed
    std::atomic<pthread_t> caller{};
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false; // under mutex
    std::thread thread;
};

} // namespace Lmf
