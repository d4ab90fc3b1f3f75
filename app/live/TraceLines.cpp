/*
 * Keeps a sliding window of trace events, numbered and rendered as they arrive. Numbers only rise,
 * so the deque stays sorted, which since() needs for its binary search. The pointers handed out
 * point into the deque and hold until a later write drops their line.
 */
#include "app/live/TraceLines.h"

#include <algorithm>
#include <sstream>

#include "engine/trace/TraceWriters.h"

void TraceLines::write(const engine::TraceEvent& event) {
    std::ostringstream text;
    engine::TextTraceWriter(text).write(event);
    Line line;
    line.number = next_++;
    line.event = std::string(event.name);
    line.text = text.str();
    if (!line.text.empty() && line.text.back() == '\n') line.text.pop_back();
    engine::append_json(line.json, event);
    lines_.push_back(std::move(line));
    // One line came in, so dropping one is enough. With a capacity of 3, five events leave 3, 4
    // and 5.
    if (lines_.size() > capacity_) lines_.pop_front();
}

std::vector<const TraceLines::Line*> TraceLines::since(std::uint64_t after) const {
    std::vector<const Line*> found;
    // With 3, 4 and 5 kept, `after` 4 finds 5, and 0 finds all three.
    const auto first = std::upper_bound(lines_.begin(), lines_.end(), after,
                                        [](std::uint64_t number, const Line& line) { return number < line.number; });
    for (auto line = first; line != lines_.end(); ++line) found.push_back(&*line);
    return found;
}

std::vector<const TraceLines::Line*> TraceLines::tail(std::size_t count) const {
    // Asking for more than is kept gives everything.
    const std::size_t kept = std::min(count, lines_.size());
    std::vector<const Line*> found;
    for (auto line = lines_.end() - static_cast<std::ptrdiff_t>(kept); line != lines_.end(); ++line)
        found.push_back(&*line);
    return found;
}
