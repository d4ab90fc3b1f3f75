#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

// 64-bit FNV-1a: a fast, stable hash for telling states and files apart
// (not for security: anyone can make two inputs collide on purpose).
class Fnv {
public:
    void add(std::string_view bytes) noexcept {
        for (const char c : bytes) {
            value_ ^= static_cast<unsigned char>(c);
            value_ *= 0x100000001b3ull;
        }
    }
    std::uint64_t value() const noexcept { return value_; }
    std::string hex() const {
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value_));
        return text;
    }

private:
    std::uint64_t value_ = 0xcbf29ce484222325ull;
};
