#include "engine/core/Log.h"

namespace engine {

std::string_view to_string(LogLevel level) noexcept {
    switch (level) {
        case LogLevel::info: return "info";
        case LogLevel::warning: return "warning";
        case LogLevel::error: return "error";
    }
    return "info";
}

void Log::write(LogLevel level, std::string_view message) const {
    if (strict_ && level == LogLevel::warning) level = LogLevel::error;
    if (level == LogLevel::error && !first_error_) first_error_ = std::string(message);
    trace_.emit("log", {{"level", to_string(level)}, {"message", message}});
}

}  // namespace engine
