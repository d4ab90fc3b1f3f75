#include "engine/platform/SimulatedVideoNetwork.h"

#include "engine/trace/Trace.h"

namespace engine {

void SimulatedVideoNetwork::initialize(std::string_view game_id, bool test_mode) {
    initialized_ = true;
    trace_.emit("ad", {{"network", "video"}, {"call", "init"}, {"game", game_id}, {"test_mode", test_mode}});
}

bool SimulatedVideoNetwork::is_ready(std::string_view placement) const {
    return initialized_ && outcomes_.find(placement) != outcomes_.end();
}

void SimulatedVideoNetwork::show(std::string_view placement, VideoShowCallback on_result) {
    const auto outcome = outcomes_.find(placement);
    const VideoShowResult result =
        initialized_ && outcome != outcomes_.end() ? outcome->second : VideoShowResult::failed;
    trace_.emit(
        "ad", {{"network", "video"}, {"call", "video.show"}, {"placement", placement}, {"result", to_string(result)}});
    if (!on_result) return;
    const std::uint64_t show = next_show_++;
    callbacks_.emplace(show, std::move(on_result));
    sdk_.after(0.0, [this, show, name = std::string(placement), result] {
        return AdEventDelivery([this, show, name, result] {
            trace_.emit("ad.event",
                        {{"network", "video"}, {"name", "result"}, {"placement", name}, {"result", to_string(result)}});
            const VideoShowCallback callback = std::move(callbacks_.extract(show).mapped());
            callback(name, result);
        });
    });
}

void SimulatedVideoNetwork::set_outcome(std::string_view placement, std::optional<VideoShowResult> outcome) {
    if (outcome)
        outcomes_.insert_or_assign(std::string(placement), *outcome);
    else if (const auto at = outcomes_.find(placement); at != outcomes_.end())
        outcomes_.erase(at);
}

}  // namespace engine
