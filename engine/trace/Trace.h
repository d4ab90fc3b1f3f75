#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

// A field value borrows its text: events are written synchronously, so nothing
// in an emit call needs to outlive it.
using TraceValue = std::variant<std::int64_t, double, bool, std::string_view>;

// A float as the double its shortest text stands for, so that 0.1f is
// written as 0.1 rather than as 0.10000000149011612.
double float_value(float value) noexcept;

struct TraceField {
    std::string_view key;
    TraceValue value;
};

struct TraceEvent {
    std::int64_t frame = 0;
    double time = 0.0;
    std::string_view name;
    std::span<const TraceField> fields;
};

class TraceWriter {
public:
    virtual ~TraceWriter() = default;
    virtual void write(const TraceEvent& event) = 0;
};

// The record of everything the player would notice. Writers are borrowed; an
// emit with no writer attached does no work beyond one branch.
class Trace {
public:
    bool listening() const noexcept { return !writers_.empty(); }

    void add_writer(TraceWriter& writer);
    void remove_writer(TraceWriter& writer);

    // The frame and game time stamped on every following event.
    void set_clock(std::int64_t frame, double time) noexcept {
        frame_ = frame;
        time_ = time;
    }

    void emit(std::string_view event, std::initializer_list<TraceField> fields = {}) const {
        if (!listening()) return;
        write(event, std::span<const TraceField>(fields.begin(), fields.size()));
    }
    void emit(std::string_view event, std::span<const TraceField> fields) const {
        if (!listening()) return;
        write(event, fields);
    }

private:
    void write(std::string_view event, std::span<const TraceField> fields) const;

    std::vector<TraceWriter*> writers_;
    std::int64_t frame_ = 0;
    double time_ = 0.0;
};

}  // namespace engine
