#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/AdDelivery.h"
#include "engine/platform/VideoNetwork.h"

namespace engine {

class AdSchedule;
class Trace;

// The video network without a network. Calls are recorded as
// {"event":"ad","network":"video","call":…}, a show with the result the
// player will produce; a result delivered to a callback as
// {"event":"ad.event","network":"video","name":"result",…}.
//
// A placement is ready once initialised if it has been given an outcome, and
// stays ready after a show; a show of a placement that is not ready fails.
class SimulatedVideoNetwork final : public VideoNetwork {
public:
    SimulatedVideoNetwork(const Trace& trace, AdSchedule& schedule) : trace_(trace), schedule_(schedule) {}

    bool is_initialized() const override { return initialized_; }
    void initialize(std::string_view game_id, bool test_mode) override;
    bool is_ready(std::string_view placement) const override;
    void show(std::string_view placement, VideoShowCallback on_result) override;

    // Nothing: the placement is not ready.
    void set_outcome(std::string_view placement, std::optional<VideoShowResult> outcome);
    AdDelivery& delivery() noexcept { return delivery_; }

private:
    const Trace& trace_;
    AdSchedule& schedule_;
    bool initialized_ = false;
    std::map<std::string, VideoShowResult, std::less<>> outcomes_;
    AdDelivery delivery_;
};

}  // namespace engine
