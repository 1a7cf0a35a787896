#include "app/TerminationSignal.h"

#include <csignal>

namespace Lmf {

namespace {

volatile std::sig_atomic_t terminationRequested = 0;

void OnTerminationSignal(int signalNumber)
{
    terminationRequested = 1;
    // The first request waits for the frame to end; the next one must not wait for it too.
    std::signal(signalNumber, SIG_DFL);
}

} // namespace

void InstallTerminationHandlers()
{
    terminationRequested = 0;
    std::signal(SIGINT, OnTerminationSignal);
    std::signal(SIGTERM, OnTerminationSignal);
}

bool TerminationRequested() { return terminationRequested != 0; }

} // namespace Lmf
