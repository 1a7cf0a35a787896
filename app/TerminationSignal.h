#pragma once
// Ctrl+C and SIGTERM ask the frame loop to close the window, so the program shuts down in
// order. A second Ctrl+C, when a frame is stuck (a long import), ends the program at once.

namespace Lmf {

// Clears any earlier request and installs the handlers for SIGINT and SIGTERM.
void InstallTerminationHandlers();

// True once SIGINT or SIGTERM arrived after InstallTerminationHandlers.
bool TerminationRequested();

} // namespace Lmf
