#pragma once

#include <string>
#include <string_view>

#include "engine/trace/Trace.h"

namespace engine {

enum class LogLevel { info, warning, error };

std::string_view to_string(LogLevel level) noexcept;

// The engine's log. Lines go to the trace as {"event":"log","level":…,"message":…};
// nothing of it is shown to the player.
class Log {
public:
    explicit Log(const Trace& trace) : trace_(trace) {}

    void info(std::string_view message) const { write(LogLevel::info, message); }
    void warning(std::string_view message) const { write(LogLevel::warning, message); }
    void error(std::string_view message) const { write(LogLevel::error, message); }
    void write(LogLevel level, std::string_view message) const;

private:
    const Trace& trace_;
};

}  // namespace engine
