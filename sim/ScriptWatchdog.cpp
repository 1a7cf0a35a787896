#include "sim/ScriptWatchdog.h"

#include <csignal>
#include <mutex>

namespace Lmf {

namespace {

// A real-time signal of its own, so that no other use of a signal is disturbed. Restarting
// system calls: a read interrupted by it goes on as if nothing happened.
void InstallHandler(void (*handler)(int))
{
    static std::once_flag installed;
    std::call_once(installed, [handler] {
        struct sigaction action {};
        action.sa_handler = handler;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        sigaction(ScriptWatchdogSignal(), &action, nullptr);
    });
}

} // namespace

int ScriptWatchdogSignal() { return SIGRTMIN + 3; }

void ScriptWatchdog::Start(std::chrono::milliseconds period, void (*handler)(int))
{
    InstallHandler(handler);
    thread = std::thread([this, period] { Run(period); });
}

ScriptWatchdog::~ScriptWatchdog()
{
    if (!thread.joinable())
        return;
    {
        const std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_one();
    thread.join();
}

void ScriptWatchdog::Run(std::chrono::milliseconds period)
{
    std::unique_lock lock(mutex);
    while (!wake.wait_for(lock, period, [this] { return stopping; })) {
        const Ticks deadline = deadlineTicks.load(std::memory_order_acquire);
        if (std::chrono::steady_clock::now().time_since_epoch().count() > deadline) {
            passedTicks.store(deadline, std::memory_order_release);
            pthread_kill(caller.load(std::memory_order_relaxed), ScriptWatchdogSignal());
        }
    }
}

} // namespace Lmf
