#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/trace/Trace.h"

// Which events a person wants to see of the trace, by the start of their
// names: `--only scene.,pref` keeps those, `--except log.info,camera` drops
// those; `log.LEVEL` names the log lines of one level. What decides the
// run (checks, recordings) always sees every event.
struct TraceFilter {
    std::vector<std::string> only;    // empty: every event
    std::vector<std::string> except;

    bool empty() const noexcept { return only.empty() && except.empty(); }
    bool shows(const engine::TraceEvent& event) const;
};

// "scene.,pref" as a list of prefixes; nothing for an empty one among them.
std::optional<std::vector<std::string>> parse_prefixes(std::string_view text);

// Hands the events the filter shows to `inner`.
class FilteredTraceWriter final : public engine::TraceWriter {
public:
    FilteredTraceWriter(engine::TraceWriter& inner, TraceFilter filter) : inner_(inner), filter_(std::move(filter)) {}
    void write(const engine::TraceEvent& event) override {
        if (filter_.shows(event)) inner_.write(event);
    }

private:
    engine::TraceWriter& inner_;
    TraceFilter filter_;
};
