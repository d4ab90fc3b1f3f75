#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine/platform/SdkThread.h"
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
// The player decides a show's result when it starts; the SDK thread only
// carries the result back. The game's placements are those set up on the
// network's dashboard; asking for any other is a mistake in its
// configuration, warned about once.
class SimulatedVideoNetwork final : public VideoNetwork {
public:
    static constexpr std::array<std::string_view, 2> placements{default_placement, "rewardedVideo"};
    static bool is_placement(std::string_view name) noexcept;
    // "default, rewardedVideo": for messages.
    static std::string placement_list();

    SimulatedVideoNetwork(const Trace& trace, const Log& log, AdSchedule& schedule)
        : trace_(trace), log_(log), sdk_(schedule) {}

    bool is_initialized() const override { return initialized_; }
    void initialize(std::string_view game_id, bool test_mode) override;
    bool is_ready(std::string_view placement) const override;
    void show(std::string_view placement, VideoShowCallback on_result) override;

    // Nothing: the placement is not ready. `placement` is one of `placements`.
    void set_outcome(std::string_view placement, std::optional<VideoShowResult> outcome);
    SdkThread& sdk() noexcept { return sdk_; }

private:
    void check_placement(std::string_view placement) const;

    const Trace& trace_;
    const Log& log_;
    // Main thread only.
    mutable std::set<std::string, std::less<>> warned_;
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
