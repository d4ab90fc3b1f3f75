#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/trace/Trace.h"

// The recent trace of a live session, each event both as a line for people
// and as JSON, numbered from 1 so that a reader can ask for what is new.
// Only the last `capacity` events are kept: a session may run for hours.
class TraceLines final : public engine::TraceWriter {
public:
    struct Line {
        std::uint64_t number = 0;
        std::string event;
        std::string text;
        std::string json;
    };

    explicit TraceLines(std::size_t capacity = 4000) : capacity_(capacity) {}

    void write(const engine::TraceEvent& event) override;

    // The number of the latest event, 0 before the first.
    std::uint64_t last() const noexcept { return next_ - 1; }
    // The kept events numbered above `after`, oldest first.
    std::vector<const Line*> since(std::uint64_t after) const;
    // The last `count` kept events, oldest first.
    std::vector<const Line*> tail(std::size_t count) const;

private:
    std::size_t capacity_;
    std::deque<Line> lines_;
    std::uint64_t next_ = 1;
};
