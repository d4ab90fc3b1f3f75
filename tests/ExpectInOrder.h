#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testing_support {

// Each needle must appear in `text` after the one before it.
inline void expect_in_order(const std::string& text, const std::vector<std::string>& needles) {
    std::size_t at = 0;
    for (const std::string& needle : needles) {
        const std::size_t found = text.find(needle, at);
        ASSERT_NE(found, std::string::npos) << "missing after position " << at << ": " << needle << "\n" << text;
        at = found + needle.size();
    }
}

}  // namespace testing_support
