#include "app/Logger.h"

#include <string_view>

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include "base/ConsoleLog.h"

namespace Lmf {

namespace {

// Hands each formatted line to the editor's console; standard output has its own sink.
class ConsoleSink final : public spdlog::sinks::base_sink<spdlog::details::null_mutex> {
protected:
    void sink_it_(const spdlog::details::log_msg& message) override
    {
        spdlog::memory_buf_t formatted;
        formatter_->format(message, formatted);
        std::string_view line(formatted.data(), formatted.size());
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.remove_suffix(1);
        EngineConsole().Add(line, message.level >= spdlog::level::err ? LineKind::Error : LineKind::Info);
    }
    void flush_() override {}
};

} // namespace

std::shared_ptr<spdlog::logger> EngineLogger;

void InitLogger()
{
    spdlog::set_pattern("%^[%T] %n: %v%$", spdlog::pattern_time_type::local);
    spdlog::drop("Lmf2025");
    // Colour is automatic: escape codes only when standard output is a terminal.
    const auto standardOutput = std::make_shared<spdlog::sinks::stdout_color_sink_mt>(spdlog::color_mode::automatic);
    EngineLogger = std::make_shared<spdlog::logger>(
        "Lmf2025", spdlog::sinks_init_list{standardOutput, std::make_shared<ConsoleSink>()});
    spdlog::initialize_logger(EngineLogger); // takes the global pattern, like the factory functions
    EngineLogger->set_level(spdlog::level::trace);
}

} // namespace Lmf
