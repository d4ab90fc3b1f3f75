#pragma once

#include <string>
#include <vector>

namespace testing_support {

// A trace line from "event" on: the frame and time stamps left out, so a test
// can compare what happened without pinning when.
inline std::string body(const std::string& line) { return "{" + line.substr(line.find("\"event\"")); }

inline std::vector<std::string> bodies(const std::vector<std::string>& lines) {
    std::vector<std::string> result;
    for (const std::string& line : lines) result.push_back(body(line));
    return result;
}

}  // namespace testing_support
