/*
 * Decides whether a trace event fits a pattern, and turns events and patterns into text. A match
 * needs the same name, then a fitting value for each wanted field; extra fields of the event are
 * ignored. value_text() and the text comparison share TextOf, so both spell a value alike.
 */
#include "app/scenario/EventPattern.h"

#include <charconv>
#include <cmath>

#include "engine/trace/TraceWriters.h"

namespace {

// Absolute for wanted values up to 1 in size, relative above: 0.5 allows 0.000001 either way, 5000
// allows 0.005.
constexpr double number_tolerance = 1e-6;

struct TextOf {
    std::string operator()(std::int64_t value) const { return std::to_string(value); }
    std::string operator()(double value) const { return engine::trace_number_text(value); }
    std::string operator()(bool value) const { return value ? "true" : "false"; }
    std::string operator()(std::string_view value) const { return std::string(value); }
};

bool value_matches(const engine::TraceValue& value, const std::string& expected) {
    if (const double* number = std::get_if<double>(&value)) {
        double wanted = 0;
        const auto result = std::from_chars(expected.data(), expected.data() + expected.size(), wanted);
        // The whole text must be a number. For "12abc" parsing stops at the "a", and the values
        // are compared as text instead.
        if (result.ec == std::errc{} && result.ptr == expected.data() + expected.size())
            return std::abs(*number - wanted) <= number_tolerance * std::max(1.0, std::abs(wanted));
    }
    return std::visit(TextOf{}, value) == expected;
}

}  // namespace

std::string value_text(const engine::TraceValue& value) { return std::visit(TextOf{}, value); }

bool EventPattern::matches(const engine::TraceEvent& candidate) const {
    if (candidate.name != event) return false;
    for (const auto& [key, expected] : fields) {
        bool found = false;
        for (const engine::TraceField& field : candidate.fields)
            if (field.key == key) {
                // The first field with this key decides; a later duplicate is not looked at.
                if (!value_matches(field.value, expected)) return false;
                found = true;
                break;
            }
        if (!found) return false;
    }
    return true;
}

// The pointer leads into `fields`, so it holds only until they change.
const std::string* EventPattern::field(std::string_view key) const {
    for (const auto& [name, value] : fields)
        if (name == key) return &value;
    return nullptr;
}

std::string EventPattern::describe() const {
    std::string text = event;
    for (const auto& [key, value] : fields) text += " " + key + "=" + value;
    return text;
}

std::string describe_event(const engine::TraceEvent& event) {
    std::string text(event.name);
    for (const engine::TraceField& field : event.fields)
        text += " " + std::string(field.key) + "=" + value_text(field.value);
    return text;
}
