#pragma once

#include <charconv>
#include <string>

// The shortest text that reads back as the same number: "0.5", "12", "1e-07".
inline std::string shortest_text(double value) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}
