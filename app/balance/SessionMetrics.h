#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/balance/ItemCatalogue.h"
#include "app/balance/SessionResult.h"
#include "engine/runtime/FrameStepper.h"
#include "engine/trace/Trace.h"

namespace engine {
class Runtime;
}

// Counts what a session earns, spends and sees from its trace: coins by
// source and sink (each change of a stored balance is put down to what
// happened in its frame: a kill, a creature hit, the daily reward, a
// rewarded video, a store link, a road coin, a pickup), balances over time,
// when each item became affordable and was bought, waves, deaths and paid
// continues, and every ad by kind (requests, fills, shows), the banner's
// time on screen and the native ads shown.
class SessionMetrics final : public engine::TraceWriter, public engine::FrameStepper {
public:
    // The counters every session reports, in this order; the best item's
    // times are -1 for never, like ItemTimes.
    static constexpr std::array<std::string_view, 41> counter_names = {
        "best_weapon.affordable_ms", "best_weapon.bought_ms", "best_vehicle.affordable_ms", "best_vehicle.bought_ms",
        "coins.earned.kills",        "coins.earned.creatures",      "coins.earned.daily_reward",
        "coins.earned.rewarded",     "coins.earned.bonus_links",    "coins.earned.other",
        "coins.spent.weapons",       "coins.spent.other",           "vehicle_coins.earned.road_coins",
        "vehicle_coins.earned.pickups", "vehicle_coins.earned.rewarded", "vehicle_coins.earned.other",
        "vehicle_coins.spent.vehicles", "vehicle_coins.spent.modes", "waves.cleared",
        "waves.reached",             "deaths",                      "continues",
        "ads.interstitial.requests", "ads.interstitial.fills",      "ads.interstitial.shows",
        "ads.rewarded.requests",     "ads.rewarded.fills",          "ads.rewarded.shows",
        "ads.rewarded.paid",         "ads.video.requests",          "ads.video.fills",
        "ads.video.shows",           "ads.banner.shows",            "ads.banner.shown_ms",
        "ads.native.impressions",    "kills",                       "weapons.bought",
        "vehicles.bought",           "decisions",                   "missions.played",
        "drives.played"};

    SessionMetrics(engine::Runtime& runtime, const ItemCatalogue& catalogue);

    void write(const engine::TraceEvent& event) override;
    void end_frame() override;

    // Closes the open spans (the banner, the current scene) at the end of the run.
    SessionResult finish(std::string profile, std::uint32_t seed);

private:
    enum class Cause { none, kill, daily_reward, rewarded, bonus_link, road_coin, pickup, vehicle_purchase };

    std::int64_t now_ms() const;
    void count(std::string_view name, std::int64_t amount = 1);
    void balance_changed(bool vehicle, std::int64_t before, std::int64_t after);
    void check_affordable();
    void ad(const engine::TraceEvent& event);
    void ad_event(const engine::TraceEvent& event);

    engine::Runtime& runtime_;
    const ItemCatalogue& catalogue_;
    SessionResult result_;
    Cause cause_ = Cause::none;
    int rewarded_frames_left_ = 0;
    std::optional<std::int64_t> coins_, vehicle_coins_;
    std::optional<std::int64_t> wave_;
    std::int64_t wave_since_ms_ = 0;
    std::string scene_;
    std::int64_t scene_since_ms_ = 0;
    std::optional<std::int64_t> banner_since_ms_;
    bool game_over_shown_ = false;
    bool in_mission_ = false;
    bool scene_checked_ = true;
};
