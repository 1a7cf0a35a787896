/*
 * Runs the application behind a parsed command line and turns each outcome into an exit code: 2
 * for bad arguments, 1 for a PlayerStartError, -1 for another std::exception, 0 after a normal
 * return.
 */
#include <exception>
#include <memory>
#include <string>

#include "app/Application.h"
#include "app/CommandLine.h"
#include "base/ConsoleLog.h"

int main(int argc, char** argv)
{
    const Lmf::CommandLine line = Lmf::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!line.error.empty()) {
        Lmf::PrintError(line.error);
        return 2;
    }
    try {
        auto app = std::make_unique<Lmf::Application>(line.playScene);
        app->Run();
    } catch (const Lmf::PlayerStartError& e) {
        Lmf::PrintError(e.what());
        return 1;
    } catch (const std::exception& e) {
        Lmf::PrintError(std::string("CRASH: ") + e.what());
        return -1;
    }
    return 0;
}
