/*
 * Holds the quit request and the quality level, and decides which addresses may be opened. The
 * outcome of an accepted call goes to the trace as an event, while a refused address only gets a
 * warning in the log. The quality functions share one rule: the list of names is never empty and
 * the level is a valid index into it, so the name lookups need no check.
 */
#include "engine/platform/Application.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/text/Utf8.h"
#include "engine/trace/Trace.h"

namespace engine {
namespace {

// The colon is part of each entry, so a longer scheme that merely begins with the same letters
// does not match.
constexpr std::array<std::string_view, 4> allowed_schemes{"https:", "market:", "itms-apps:", "itms-appss:"};

// Only the text is lowered, so the prefix must be in lower case already: "HTTPS:" matches
// "https:".
bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

void Application::quit() {
    if (quit_requested_) return;
    quit_requested_ = true;
    trace_.emit("quit");
}

bool Application::is_allowed_address(std::string_view address) noexcept {
    // What a person cannot see in an address can make it point elsewhere than
    // it reads, or split it for the handler that receives it.
    if (address.find(' ') != std::string_view::npos || !is_printable_text(address)) return false;
    return std::any_of(allowed_schemes.begin(), allowed_schemes.end(), [&](std::string_view scheme) {
        // A bare scheme with nothing after the colon is refused.
        return starts_with_ignoring_case(address, scheme) && address.size() > scheme.size();
    });
}

bool Application::open_url(std::string_view address) {
    if (!is_allowed_address(address)) {
        log_.warning("Refused to open \"" + std::string(address) +
                     "\": only https and store addresses of printable characters without spaces may be opened");
        return false;
    }
    trace_.emit("url", {{"value", address}});
    return true;
}

void Application::set_quality_names(std::vector<std::string> names) {
    quality_names_ = std::move(names);
    // An empty list would give the clamp below an upper bound of -1, under its lower bound, which
    // std::clamp does not allow.
    if (quality_names_.empty()) quality_names_.push_back("Default");
    quality_level_ = std::clamp(quality_level_, 0, static_cast<int>(quality_names_.size()) - 1);
}

void Application::set_quality_level(int level) {
    level = std::clamp(level, 0, static_cast<int>(quality_names_.size()) - 1);
    if (level == quality_level_) return;
    quality_level_ = level;
    trace_.emit("quality", {{"index", std::int64_t{level}}, {"name", quality_names_[static_cast<std::size_t>(level)]}});
}

void Application::configure_quality(std::vector<std::string> names, int starting_level) {
    // Read before set_quality_names, whose clamp may already lower the level. With level 2 and two
    // new names it drops to 1, and the comparison below must still see the change to trace it.
    const int previous = quality_level_;
    const int wanted = quality_configured_ ? previous : starting_level;
    quality_configured_ = true;
    set_quality_names(std::move(names));
    quality_level_ = std::clamp(wanted, 0, static_cast<int>(quality_names_.size()) - 1);
    if (quality_level_ == previous) return;
    trace_.emit("quality", {{"index", std::int64_t{quality_level_}},
                            {"name", quality_names_[static_cast<std::size_t>(quality_level_)]}});
}

}  // namespace engine
