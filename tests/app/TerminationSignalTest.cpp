// Ctrl+C asks for an orderly shutdown once; a second Ctrl+C ends the program even when the
// frame loop never gets to look at the first request.

#include <csignal>

#include <gtest/gtest.h>

#include "app/TerminationSignal.h"

using namespace Lmf;

TEST(TerminationSignal, FirstSignalOnlyRequestsShutdown)
{
    for (int signalNumber : {SIGINT, SIGTERM}) {
        InstallTerminationHandlers();
        EXPECT_FALSE(TerminationRequested());
        std::raise(signalNumber);
        EXPECT_TRUE(TerminationRequested()) << "signal " << signalNumber;
    }
    InstallTerminationHandlers(); // leaves both handlers in place for the next test
}

TEST(TerminationSignalDeathTest, SecondCtrlCEndsAStuckProgram)
{
    EXPECT_EXIT(
        {
            InstallTerminationHandlers();
            std::raise(SIGINT);
            std::raise(SIGINT); // a frame that never ends would never read the first one
            std::exit(0);
        },
        testing::KilledBySignal(SIGINT), "");
}
