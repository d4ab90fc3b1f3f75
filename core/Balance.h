#pragma once

#include <cstdint>
#include <limits>

// Coin balances are 32-bit and saturate at the limits: a wrap would turn a
// rich player into a debtor, or a debit into a fortune.
inline std::int32_t add_saturating(std::int32_t balance, std::int64_t change) {
    const std::int64_t sum = std::int64_t{balance} + change;
    constexpr std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t highest = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(sum < lowest ? lowest : (sum > highest ? highest : sum));
}
