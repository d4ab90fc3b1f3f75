#pragma once

#include <charconv>
#include <string>

// The shortest text that reads back as the same number: "0.5", "12", "1e-07".
inline std::string shortest_text(double value) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

// Seconds to the millisecond with at least one decimal, as people write
// them: "131.2", "4.0", "0.233".
inline std::string seconds_text(double seconds) {
    char buffer[48];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed, 3).ptr;
    std::string text(buffer, end);
    while (text.size() > 2 && text.back() == '0' && text[text.size() - 2] != '.') text.pop_back();
    return text;
}
