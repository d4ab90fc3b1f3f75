#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/SdkThread.h"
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
// The player decides a show's result when it starts; the SDK thread only
// carries the result back.
class SimulatedVideoNetwork final : public VideoNetwork {
public:
    SimulatedVideoNetwork(const Trace& trace, AdSchedule& schedule) : trace_(trace), sdk_(schedule) {}

    bool is_initialized() const override { return initialized_; }
    void initialize(std::string_view game_id, bool test_mode) override;
    bool is_ready(std::string_view placement) const override;
    void show(std::string_view placement, VideoShowCallback on_result) override;

    // Nothing: the placement is not ready.
    void set_outcome(std::string_view placement, std::optional<VideoShowResult> outcome);
    SdkThread& sdk() noexcept { return sdk_; }

private:
    const Trace& trace_;
    // Main thread only.
    bool initialized_ = false;
    std::map<std::string, VideoShowResult, std::less<>> outcomes_;
    // The game's callbacks never leave the main thread: the SDK side knows a
    // show by its number.
    std::map<std::uint64_t, VideoShowCallback> callbacks_;
    std::uint64_t next_show_ = 1;
    // Last: its worker is joined before the network goes away.
    SdkThread sdk_;
};

}  // namespace engine
