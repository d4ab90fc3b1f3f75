#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "engine/trace/Trace.h"

namespace engine {

// One JSON object per line: {"frame":…,"time":…,"event":…,<fields>}.
class JsonlTraceWriter final : public TraceWriter {
public:
    explicit JsonlTraceWriter(std::ostream& out) : out_(out) {}
    void write(const TraceEvent& event) override;

private:
    std::ostream& out_;
    std::string line_;
};

// For people: "[  12.340 #741] scene.loaded name=MainMenu index=1". With
// `colour` (for a terminal), log lines are coloured by level: info blue,
// warning yellow, error red.
class TextTraceWriter final : public TraceWriter {
public:
    explicit TextTraceWriter(std::ostream& out, bool colour = false) : out_(out), colour_(colour) {}
    void write(const TraceEvent& event) override;

private:
    std::ostream& out_;
    bool colour_;
    std::string line_;
};

// Keeps every event as JSON Lines text, for tests and for comparing runs.
class RecordingTraceWriter final : public TraceWriter {
public:
    void write(const TraceEvent& event) override;

    const std::vector<std::string>& lines() const noexcept { return lines_; }
    std::string text() const;
    // Lines whose event name is `name`, in order.
    std::vector<std::string> events(std::string_view name) const;
    // Lines that contain every one of `parts` (for example R"("event":"text")" and R"("value":"2150")").
    std::vector<std::string> matching(std::initializer_list<std::string_view> parts) const;
    void clear() noexcept { lines_.clear(); }

private:
    std::vector<std::string> lines_;
    std::string line_;
};

// The shortest text that reads back as the same number, and, for a number
// that is a float, as the same float: 0.78 rather than 0.7799999713897705.
void append_trace_number(std::string& out, double value);
std::string trace_number_text(double value);

// Appends the event as one JSON object (no newline) to `out`.
void append_json(std::string& out, const TraceEvent& event);
// A JSON string that is valid UTF-8 whatever `text` holds (invalid bytes
// become U+FFFD) and has nothing unprintable in it (such code points are escaped).
void append_json_string(std::string& out, std::string_view text);

}  // namespace engine
