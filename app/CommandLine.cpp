/*
 * Accepts either no arguments or exactly "--play" with a non-empty scene; anything else yields the
 * usage line.
 */
#include "app/CommandLine.h"

namespace Lmf {

CommandLine ParseCommandLine(const std::vector<std::string>& arguments)
{
    if (arguments.empty())
        return {};
    if (arguments.size() == 2 && arguments[0] == "--play" && !arguments[1].empty())
        return {arguments[1], ""};
    return {std::nullopt, kUsage};
}

} // namespace Lmf
