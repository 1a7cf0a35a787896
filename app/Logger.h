#pragma once

#include <memory>

#include <spdlog/spdlog.h>

namespace Lmf {

// The engine's console logger "Lmf2025" on standard output and in the editor's console;
// set up by InitLogger.
extern std::shared_ptr<spdlog::logger> EngineLogger;

void InitLogger();

} // namespace Lmf
