#include "app/Logger.h"

#include <spdlog/sinks/stdout_color_sinks.h>

namespace Lmf {

std::shared_ptr<spdlog::logger> EngineLogger;

void InitLogger()
{
    spdlog::set_pattern("%^[%T] %n: %v%$", spdlog::pattern_time_type::local);
    spdlog::drop("Lmf2025");
    // Colour is automatic: escape codes only when standard output is a terminal.
    EngineLogger = spdlog::stdout_color_mt("Lmf2025", spdlog::color_mode::automatic);
    EngineLogger->set_level(spdlog::level::trace);
}

} // namespace Lmf
