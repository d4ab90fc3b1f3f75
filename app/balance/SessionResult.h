#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// When an item of a shop (a weapon, a vehicle) was first affordable and
// first bought, in milliseconds of the session; -1 for never. An item owned
// from the start is both at 0.
struct ItemTimes {
    std::int64_t affordable_ms = -1;
    std::int64_t bought_ms = -1;
};

// What one session of a profile on a seed amounted to, in whole numbers
// only, so that a report read back from its file is exactly the one written
// and shards merge into the very report of one run.
struct SessionResult {
    std::string profile;
    std::uint32_t seed = 0;
    std::int64_t length_ms = 0;  // unscaled time played
    // Every counter of SessionMetrics::counter_names, in that order's map.
    std::map<std::string, std::int64_t> counts;
    // The balances of both modes every balance_sample_ms, from the start.
    std::vector<std::int64_t> coins;
    std::vector<std::int64_t> vehicle_coins;
    std::vector<std::int64_t> wave_ms;  // how long each cleared wave took
    std::map<std::string, std::int64_t> scene_ms;
    std::vector<ItemTimes> weapons;   // by weapon number
    std::vector<ItemTimes> vehicles;  // by vehicle number
};

inline constexpr std::int64_t balance_sample_ms = 30'000;
