#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/Time.h"

namespace engine {

// The device's local date and time, in 100 ns ticks since 0001-01-01 00:00
// (proleptic Gregorian). It starts at the configured instant, or at the
// machine's local time, and runs on with the unscaled game time, given in
// ticks.
class DeviceClock {
public:
    static constexpr std::uint64_t ticks_per_second = Time::ticks_per_second;

    DeviceClock();

    std::uint64_t now_ticks(std::uint64_t unscaled_ticks) const noexcept { return start_ + unscaled_ticks; }
    void set_start(std::uint64_t ticks) noexcept { start_ = ticks; }
    std::uint64_t start() const noexcept { return start_; }

    // "YYYY-MM-DDTHH:MM:SS" to ticks; nothing for a malformed or impossible date.
    static std::optional<std::uint64_t> parse(std::string_view text);
    static std::uint64_t ticks_of(int year, int month, int day, int hour, int minute, int second);

private:
    std::uint64_t start_;
};

}  // namespace engine
