#pragma once

#include <array>
#include <initializer_list>
#include <optional>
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
    // A line of several pieces, joined in a buffer the log keeps, so that a
    // line written as often as a wave places a copy builds no string.
    void info(std::initializer_list<std::string_view> pieces) const;
    void warning(std::string_view message) const { write(LogLevel::warning, message); }
    void error(std::string_view message) const { write(LogLevel::error, message); }
    void write(LogLevel level, std::string_view message) const;

    // Strict, every warning is written as an error: for runs that must show
    // nothing doubtful, such as a designer's checks.
    void set_strict(bool strict) noexcept { strict_ = strict; }
    bool strict() const noexcept { return strict_; }
    // The first line written as an error, if any.
    const std::optional<std::string>& first_error() const noexcept { return first_error_; }

private:
    const Trace& trace_;
    bool strict_ = false;
    // What was written is a record, not state of the log: const callers add to it.
    mutable std::optional<std::string> first_error_;
    mutable std::string joined_;
};

}  // namespace engine
