/*
 * Keeps the list of borrowed writers and hands events to them in the order they were added,
 * stamped with the clock last set.
 */
#include "engine/trace/Trace.h"

#include <algorithm>
#include <charconv>

namespace engine {

double float_value(float value) noexcept {
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    double shown = 0.0;
    std::from_chars(text, written.ptr, shown);
    return shown;
}

void Trace::add_writer(TraceWriter& writer) {
    // A writer added twice would otherwise get each event twice.
    if (std::find(writers_.begin(), writers_.end(), &writer) == writers_.end()) writers_.push_back(&writer);
}

void Trace::remove_writer(TraceWriter& writer) {
    writers_.erase(std::remove(writers_.begin(), writers_.end(), &writer), writers_.end());
}

// The record only borrows `event` and `fields`, so a writer that keeps either must copy it before
// returning.
void Trace::write(std::string_view event, std::span<const TraceField> fields) const {
    const TraceEvent record{frame_, time_, event, fields};
    for (TraceWriter* writer : writers_) writer->write(record);
}

}  // namespace engine
