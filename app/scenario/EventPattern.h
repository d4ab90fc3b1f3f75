#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/trace/Trace.h"

// An event of the trace by name and some of its fields: `scene.loaded`
// with name=Inventory. A field matches when its value reads as the given
// text: integers and booleans as written, numbers within a millionth, texts
// exactly.
struct EventPattern {
    std::string event;
    std::vector<std::pair<std::string, std::string>> fields;
    int line = 0;  // where it was written, for messages
    int column = 0;

    bool matches(const engine::TraceEvent& event) const;
    // "scene.loaded name=Inventory"
    std::string describe() const;
    // The value it wants of `key`, or nothing.
    const std::string* field(std::string_view key) const;
};

// An event as one line for people: "scene.loaded name=Inventory index=2".
std::string describe_event(const engine::TraceEvent& event);
// A field value as the text a pattern compares with.
std::string value_text(const engine::TraceValue& value);
