/*
 * Counts ticks from the start of year 1 to a calendar date and time of day. The clock takes its
 * starting count from the device's local time at construction, and parse turns text such as
 * 2024-03-01T08:30:00 into the same kind of count. Both go through ticks_of, which checks nothing,
 * so parse checks every field beforehand.
 */
#include "engine/platform/DeviceClock.h"

#include <charconv>
#include <chrono>
#include <ctime>

namespace engine {
namespace {

// Days from 0001-01-01 to the given date, proleptic Gregorian.
std::int64_t days_from_origin(int year, int month, int day) {
    const std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                                           std::chrono::day{static_cast<unsigned>(day)}};
    const std::chrono::year_month_day origin{std::chrono::year{1}, std::chrono::January, std::chrono::day{1}};
    return (std::chrono::sys_days{date} - std::chrono::sys_days{origin}).count();
}

bool read_number(std::string_view text, std::size_t at, std::size_t length, int& out) {
    if (at + length > text.size()) return false;
    // Digits are checked one by one because from_chars would also accept a minus sign, as in "-5".
    for (std::size_t i = at; i < at + length; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    const auto result = std::from_chars(text.data() + at, text.data() + at + length, out);
    return result.ec == std::errc{};
}

}  // namespace

DeviceClock::DeviceClock() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm counts years from 1900 and months from 0, so 124 and 2 stand for March 2024.
    start_ = ticks_of(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
}

std::uint64_t DeviceClock::ticks_of(int year, int month, int day, int hour, int minute, int second) {
    // One second past midnight on 0001-01-02 is 1 * 86400 + 1 = 86401 seconds. The year must be at
    // least 1: an earlier date gives a negative count, which the unsigned cast would wrap to a
    // huge one.
    const std::int64_t seconds = days_from_origin(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    return static_cast<std::uint64_t>(seconds) * ticks_per_second;
}

std::optional<std::uint64_t> DeviceClock::parse(std::string_view text) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // The length is tested first, which keeps the fixed positions after it inside the text.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':')
        return std::nullopt;
    if (!read_number(text, 0, 4, year) || !read_number(text, 5, 2, month) || !read_number(text, 8, 2, day) ||
        !read_number(text, 11, 2, hour) || !read_number(text, 14, 2, minute) || !read_number(text, 17, 2, second))
        return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                                           std::chrono::day{static_cast<unsigned>(day)}};
    // ok() knows month lengths and leap years: 2023-02-29 is refused, 2024-02-29 passes.
    if (year < 1 || !date.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    return ticks_of(year, month, day, hour, minute, second);
}

}  // namespace engine
