/*
 * Turns log lines into trace events and remembers the first error.
 */
#include "engine/core/Log.h"

namespace engine {

void Log::write(LogLevel level, std::string_view message) const {
    // Raised before the next check, so in strict mode a warning can become the first error.
    if (strict_ && level == LogLevel::warning) level = LogLevel::error;
    if (level == LogLevel::error && !first_error_) first_error_ = std::string(message);
    trace_.emit("log", {{"level", to_string(level)}, {"message", message}});
}

void Log::info(std::initializer_list<std::string_view> pieces) const {
    joined_.clear();
    for (const std::string_view piece : pieces) joined_ += piece;
    write(LogLevel::info, joined_);
}

}  // namespace engine
