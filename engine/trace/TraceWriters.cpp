/*
 * Turns trace events into JSON lines or readable text, and keeps JSON lines in memory to be
 * searched. append_json makes the line for both JsonlTraceWriter and RecordingTraceWriter, so the
 * two agree on every character but the newline. Each writer builds an event in its line_ buffer,
 * which the next event overwrites. The searches of RecordingTraceWriter compare written text, so a
 * change to the JSON spelling changes what they find.
 */
#include "engine/trace/TraceWriters.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/text/Escape.h"
#include "engine/text/Utf8.h"

namespace engine {
namespace {

void append_number(std::string& out, std::int64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero, so the end comes from result.ptr.
    out.append(buffer, result.ptr);
}

// Game time to the microsecond: sums of 1/60 s steps print as 0.2, not
// 0.19999999999999998.
void append_time(std::string& out, double time) {
    char buffer[40];
    const int length = std::snprintf(buffer, sizeof buffer, "%.6f", time);
    std::string_view text(buffer, length > 0 ? static_cast<std::size_t>(length) : 0);
    while (text.size() > 1 && text.back() == '0') text.remove_suffix(1);
    // The zeros go first and stop at the point: 2.500000 becomes 2.5, and 10.000000 becomes "10."
    // and then 10, keeping its own zero.
    if (!text.empty() && text.back() == '.') text.remove_suffix(1);
    // A tiny negative time such as -0.0000001 is rounded to -0.000000 and would otherwise show a
    // sign.
    if (text == "-0") text = "0";
    out += text;
}

void append_value_json(std::string& out, const TraceValue& value) {
    std::visit(
        [&out](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, bool>)
                out += v ? "true" : "false";
            else if constexpr (std::is_same_v<V, std::string_view>)
                append_json_string(out, v);
            else
                append_trace_number(out, v);
        },
        value);
}

void append_value_text(std::string& out, const TraceValue& value) {
    std::visit(
        [&out](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, bool>)
                out += v ? "true" : "false";
            else if constexpr (std::is_same_v<V, std::string_view>) {
                // Fields are parted by spaces, so a value that holds one is quoted, as is an empty
                // value, which would otherwise look missing. /Player/Rifle stays bare; Main Camera
                // becomes "Main Camera".
                const bool bare =
                    !v.empty() && v.find_first_of(" \"") == std::string_view::npos && is_printable_text(v);
                if (bare)
                    out += v;
                else
                    append_json_string(out, v);
            } else
                append_trace_number(out, v);
        },
        value);
}

// The terminal colour of a log line of the trace by its level; none for other events.
std::string_view log_colour(const TraceEvent& event) {
    if (event.name != "log") return {};
    for (const TraceField& field : event.fields) {
        const auto* level = std::get_if<std::string_view>(&field.value);
        // A level that is not text is passed over, and the search goes on.
        if (field.key != "level" || level == nullptr) continue;
        // ANSI colours: red for an error, yellow for a warning, blue for any other level.
        if (*level == "error") return "\x1b[31m";
        if (*level == "warning") return "\x1b[33m";
        return "\x1b[34m";
    }
    return {};
}

}  // namespace

void append_trace_number(std::string& out, double value) {
    char buffer[32];
    // Most numbers of the game are floats carried as doubles: a float's own
    // shortest text (0.78) reads back as the same float, where the double's
    // (0.7799999713897705) only adds digits the game never had.
    const bool a_float = std::abs(value) <= std::numeric_limits<float>::max() &&
                         static_cast<double>(static_cast<float>(value)) == value;
    // The range test above comes before the cast because converting a double beyond float's range
    // is undefined. The double 0.1 equals no float, so it takes the second branch and still prints
    // as 0.1.
    const auto result = a_float ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value))
                                : std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

std::string trace_number_text(double value) {
    std::string text;
    append_trace_number(text, value);
    return text;
}

void append_json_string(std::string& out, std::string_view text) {
    out += '"';
    append_escaped(out, text, EscapeFor::json_string);
    out += '"';
}

void append_json(std::string& out, const TraceEvent& event) {
    out += "{\"frame\":";
    append_number(out, event.frame);
    out += ",\"time\":";
    append_time(out, event.time);
    out += ",\"event\":";
    append_json_string(out, event.name);
    for (const TraceField& field : event.fields) {
        // The frame, time and event always come first, so every field needs a comma before it.
        out += ',';
        append_json_string(out, field.key);
        out += ':';
        append_value_json(out, field.value);
    }
    out += '}';
}

void JsonlTraceWriter::write(const TraceEvent& event) {
    line_.clear();
    append_json(line_, event);
    line_ += '\n';
    out_ << line_;
}

void TextTraceWriter::write(const TraceEvent& event) {
    char head[48];
    // Time 12.5 in frame 750 gives "[   12.500 #750] "; the padding keeps the columns level for
    // times below 100000.
    std::snprintf(head, sizeof head, "[%9.3f #%lld] ", event.time, static_cast<long long>(event.frame));
    const std::string_view colour = colour_ ? log_colour(event) : std::string_view{};
    // Assigning drops the previous event's line, even when the colour is empty.
    line_.assign(colour);
    line_ += head;
    line_ += event.name;
    for (const TraceField& field : event.fields) {
        line_ += ' ';
        line_ += field.key;
        line_ += '=';
        append_value_text(line_, field.value);
    }
    // The reset comes before the newline, so the colour does not run on into later output.
    if (!colour.empty()) line_ += "\x1b[0m";
    line_ += '\n';
    out_ << line_;
}

void RecordingTraceWriter::write(const TraceEvent& event) {
    line_.clear();
    append_json(line_, event);
    // Stored without a newline, which text() adds to each line.
    lines_.push_back(line_);
}

std::string RecordingTraceWriter::text() const {
    std::string all;
    for (const std::string& line : lines_) {
        all += line;
        all += '\n';
    }
    return all;
}

std::vector<std::string> RecordingTraceWriter::events(std::string_view name) const {
    std::string needle = "\"event\":";
    // The closing quote makes the name match whole: "ad" does not find "ad.event". Quotes inside a
    // text value are written with a backslash, so such a value cannot pass for the event's name.
    append_json_string(needle, name);
    return matching({needle});
}

std::vector<std::string> RecordingTraceWriter::matching(std::initializer_list<std::string_view> parts) const {
    std::vector<std::string> found;
    for (const std::string& line : lines_) {
        bool all = true;
        // The parts may stand anywhere in the line and in any order; with no parts, every line
        // matches.
        for (const std::string_view part : parts) all = all && line.find(part) != std::string::npos;
        if (all) found.push_back(line);
    }
    return found;
}

}  // namespace engine
