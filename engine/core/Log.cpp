#include "engine/core/Log.h"

namespace engine {

void Log::write(LogLevel level, std::string_view message) const {
    trace_.emit("log", {{"level", to_string(level)}, {"message", message}});
}

}  // namespace engine
