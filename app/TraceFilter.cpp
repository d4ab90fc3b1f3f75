#include "app/TraceFilter.h"

namespace {

// The name a prefix is matched against: a log line's is "log.LEVEL", so
// that "log.info" names the info lines and "log" all of them.
bool starts(const engine::TraceEvent& event, std::string_view prefix) {
    const std::string_view name = event.name;
    if (name.starts_with(prefix)) return true;
    if (name != "log" || !prefix.starts_with("log.")) return false;
    for (const engine::TraceField& field : event.fields)
        if (field.key == "level") {
            const auto* level = std::get_if<std::string_view>(&field.value);
            return level != nullptr && std::string_view(*level).starts_with(prefix.substr(4));
        }
    return false;
}

bool any_starts(const engine::TraceEvent& event, const std::vector<std::string>& prefixes) {
    for (const std::string& prefix : prefixes)
        if (starts(event, prefix)) return true;
    return false;
}

}  // namespace

bool TraceFilter::shows(const engine::TraceEvent& event) const {
    // The end closes every trace, whatever is filtered.
    if (event.name == "end") return true;
    if (!only.empty() && !any_starts(event, only)) return false;
    return !any_starts(event, except);
}

std::optional<std::vector<std::string>> parse_prefixes(std::string_view text) {
    std::vector<std::string> prefixes;
    while (true) {
        const auto comma = text.find(',');
        const std::string_view part = text.substr(0, comma);
        if (part.empty()) return std::nullopt;
        prefixes.emplace_back(part);
        if (comma == std::string_view::npos) return prefixes;
        text.remove_prefix(comma + 1);
    }
}
