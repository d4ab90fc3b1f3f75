#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/core/EnumNames.h"
#include "engine/trace/Trace.h"

namespace engine {

enum class LogLevel { info, warning, error };

constexpr std::array<std::string_view, 3> enum_names(LogLevel) { return {"info", "warning", "error"}; }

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
