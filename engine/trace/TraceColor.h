#pragma once

#include <string_view>

#include "engine/math/Color.h"
#include "engine/trace/Trace.h"

namespace engine {

// {"event":<event>,<subject>,"r":…,"g":…,"b":…,"a":…}: a colour as four
// numbers, which every reader of either trace format takes as they are.
inline void emit_color(const Trace& trace, std::string_view event, const TraceField& subject, const Color& color) {
    trace.emit(event, {subject,
                       {"r", float_value(color.r)},
                       {"g", float_value(color.g)},
                       {"b", float_value(color.b)},
                       {"a", float_value(color.a)}});
}

}  // namespace engine
