#pragma once

#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine/platform/AdDelivery.h"
#include "engine/platform/VideoNetwork.h"

namespace engine {

class AdSchedule;
class Log;
class Trace;

// The video network without a network. Calls are recorded as
// {"event":"ad","network":"video","call":…}, a show with the result the
// player will produce; a result delivered to a callback as
// {"event":"ad.event","network":"video","name":"result",…}.
//
// A placement is ready once initialised if it has been given an outcome, and
// stays ready after a show; a show of a placement that is not ready fails.
// The game's placements are those set up on the network's dashboard; asking
// for any other is a mistake in its configuration, warned about once.
class SimulatedVideoNetwork final : public VideoNetwork {
public:
    static constexpr std::array<std::string_view, 2> placements{default_placement, "rewardedVideo"};
    static bool is_placement(std::string_view name) noexcept;
    // "default, rewardedVideo": for messages.
    static std::string placement_list();

    SimulatedVideoNetwork(const Trace& trace, const Log& log, AdSchedule& schedule)
        : trace_(trace), log_(log), schedule_(schedule) {}

    bool is_initialized() const override { return initialized_; }
    void initialize(std::string_view game_id, bool test_mode) override;
    bool is_ready(std::string_view placement) const override;
    void show(std::string_view placement, VideoShowCallback on_result) override;

    // Nothing: the placement is not ready. `placement` is one of `placements`.
    void set_outcome(std::string_view placement, std::optional<VideoShowResult> outcome);
    AdDelivery& delivery() noexcept { return delivery_; }

private:
    void check_placement(std::string_view placement) const;

    const Trace& trace_;
    const Log& log_;
    AdSchedule& schedule_;
    mutable std::set<std::string, std::less<>> warned_;
    bool initialized_ = false;
    std::map<std::string, VideoShowResult, std::less<>> outcomes_;
    AdDelivery delivery_;
};

}  // namespace engine
