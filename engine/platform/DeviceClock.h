#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

// The device's local date and time, in 100 ns ticks since 0001-01-01 00:00
// (proleptic Gregorian). It starts at the configured instant, or at the
// machine's local time, and runs on with the unscaled game time.
class DeviceClock {
public:
    static constexpr std::uint64_t ticks_per_second = 10'000'000;

    DeviceClock();

    std::uint64_t now_ticks(double unscaled_time) const noexcept;
    void set_start(std::uint64_t ticks) noexcept { start_ = ticks; }
    std::uint64_t start() const noexcept { return start_; }

    // "YYYY-MM-DDTHH:MM:SS" to ticks; nothing for a malformed or impossible date.
    static std::optional<std::uint64_t> parse(std::string_view text);
    static std::uint64_t ticks_of(int year, int month, int day, int hour, int minute, int second);

private:
    std::uint64_t start_;
};

}  // namespace engine
