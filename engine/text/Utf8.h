#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace engine {

struct Utf8Step {
    std::optional<char32_t> code_point;  // nothing: not valid UTF-8
    std::size_t length = 1;              // bytes taken from the text
};

// Decodes the code point at the front of `text` (not empty). Overlong forms,
// surrogates, values beyond U+10FFFF and cut-off sequences are invalid; an
// invalid byte is taken alone, so decoding always moves on.
Utf8Step decode_utf8(std::string_view text) noexcept;

// False for what a reader cannot see or what can steer a terminal or the
// direction of text: control characters (C0, DEL, C1 such as U+0085), spaces
// other than U+0020, line and paragraph separators, invisible format
// characters (zero-width, bidirectional overrides and isolates, BOM, tags),
// noncharacters and private-use code points.
bool is_printable(char32_t code_point) noexcept;

// U+FDD0 to U+FDEF and the last two code points of each plane.
bool is_noncharacter(char32_t code_point) noexcept;

bool is_valid_utf8(std::string_view text) noexcept;
bool is_valid_utf8_without_noncharacters(std::string_view text) noexcept;

// True when `text` is valid UTF-8 and every code point is printable.
bool is_printable_text(std::string_view text) noexcept;

}  // namespace engine
