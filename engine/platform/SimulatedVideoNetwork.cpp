/*
 * Answers video shows from a table of outcomes set per placement. A show settles its result at
 * once, and the SDK thread brings it back to the callback, which waits in a map under the show's
 * number. Readiness checks and shows both warn about placements outside the known list.
 */
#include "engine/platform/SimulatedVideoNetwork.h"

#include "engine/core/Log.h"
#include "engine/trace/Trace.h"

namespace engine {

bool SimulatedVideoNetwork::is_placement(std::string_view name) noexcept {
    for (const std::string_view placement : placements)
        if (name == placement) return true;
    return false;
}

std::string SimulatedVideoNetwork::placement_list() {
    std::string list;
    for (const std::string_view placement : placements) {
        if (!list.empty()) list += ", ";
        list += placement;
    }
    return list;
}

void SimulatedVideoNetwork::check_placement(std::string_view placement) const {
    // Known names stop at the first test and never enter the set. For others, emplace reports
    // whether the name is new, so a repeat returns without logging.
    if (is_placement(placement) || !warned_.emplace(placement).second) return;
    log_.warning("Video placement '" + std::string(placement) +
                 "' is not set up on the video network (known: " + placement_list() + ")");
}

void SimulatedVideoNetwork::initialize(std::string_view game_id, bool test_mode) {
    initialized_ = true;
    trace_.emit("ad", {{"network", "video"}, {"call", "init"}, {"game", game_id}, {"test_mode", test_mode}});
}

bool SimulatedVideoNetwork::is_ready(std::string_view placement) const {
    check_placement(placement);
    // Any outcome counts as ready, even a failed one: such a placement reads as ready and its show
    // still reports failure.
    return initialized_ && outcomes_.find(placement) != outcomes_.end();
}

void SimulatedVideoNetwork::show(std::string_view placement, VideoShowCallback on_result) {
    check_placement(placement);
    const auto outcome = outcomes_.find(placement);
    // Fixed here, so a later change of outcome does not alter a result already on its way.
    const VideoShowResult result =
        initialized_ && outcome != outcomes_.end() ? outcome->second : VideoShowResult::failed;
    trace_.emit(
        "ad", {{"network", "video"}, {"call", "video.show"}, {"placement", placement}, {"result", to_string(result)}});
    // Without a callback the show is traced, but no result event follows.
    if (!on_result) return;
    const std::uint64_t show = next_show_++;
    callbacks_.emplace(show, std::move(on_result));
    sdk_.after(0.0, [this, show, name = std::string(placement), result] {
        return AdEventDelivery([this, show, name, result] {
            trace_.emit("ad.event",
                        {{"network", "video"}, {"name", "result"}, {"placement", name}, {"result", to_string(result)}});
            // Moved out of the map first, so the callback may start another show.
            const VideoShowCallback callback = std::move(callbacks_.extract(show).mapped());
            callback(name, result);
        });
    });
}

// An empty outcome makes the placement not ready; clearing one that was never set does nothing.
void SimulatedVideoNetwork::set_outcome(std::string_view placement, std::optional<VideoShowResult> outcome) {
    if (outcome)
        outcomes_.insert_or_assign(std::string(placement), *outcome);
    else if (const auto at = outcomes_.find(placement); at != outcomes_.end())
        outcomes_.erase(at);
}

}  // namespace engine
