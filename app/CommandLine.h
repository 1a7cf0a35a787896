#pragma once
// The command line: nothing starts the editor; "--play SCENE" plays a scene without it.

#include <optional>
#include <string>
#include <vector>

namespace Lmf {

inline constexpr const char* kUsage = "Usage: lumenforge [--play SCENE]";

struct CommandLine {
    std::optional<std::string> playScene; // the scene "--play" names
    std::string error;                    // the usage line, for anything else
};

CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

} // namespace Lmf
