#include "engine/text/Utf8.h"

#include <array>

namespace engine {
namespace {

struct Range {
    char32_t first;
    char32_t last;
};

// Ascending; everything from U+0020 up that is not printable, besides the
// noncharacters.
constexpr std::array<Range, 16> unprintable{{
    {0x007F, 0x00A0},    // DEL, C1 controls, no-break space
    {0x00AD, 0x00AD},    // soft hyphen
    {0x061C, 0x061C},    // Arabic letter mark
    {0x1680, 0x1680},    // Ogham space
    {0x180E, 0x180E},    // Mongolian vowel separator
    {0x2000, 0x200F},    // spaces, zero-width characters, directional marks
    {0x2028, 0x202F},    // line and paragraph separators, directional embeddings and overrides
    {0x205F, 0x206F},    // spaces, invisible operators, directional isolates
    {0x3000, 0x3000},    // ideographic space
    {0xD800, 0xF8FF},    // surrogates, private use
    {0xFEFF, 0xFEFF},    // byte order mark
    {0xFFF9, 0xFFFB},    // interlinear annotation
    {0x1BCA0, 0x1BCA3},  // shorthand format controls
    {0x1D173, 0x1D17A},  // musical format controls
    {0xE0000, 0xE007F},  // tags
    {0xF0000, 0x10FFFF},  // private use planes
}};

bool is_continuation(unsigned char byte) noexcept { return (byte & 0xC0) == 0x80; }

// Whether `text` is valid UTF-8 whose every code point from U+0080 up passes `accept`.
template <class Accept>
bool all_decoded(std::string_view text, Accept accept) noexcept {
    while (!text.empty()) {
        if (static_cast<unsigned char>(text.front()) < 0x80) {
            text.remove_prefix(1);
            continue;
        }
        const Utf8Step step = decode_utf8(text);
        if (!step.code_point || !accept(*step.code_point)) return false;
        text.remove_prefix(step.length);
    }
    return true;
}

}  // namespace

Utf8Step decode_utf8(std::string_view text) noexcept {
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) return {lead, 1};
    std::size_t length = 0;
    char32_t value = 0;
    char32_t smallest = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
        smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
        smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
        smallest = 0x10000;
    } else {
        return {};
    }
    if (text.size() < length) return {};
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (!is_continuation(byte)) return {};
        value = (value << 6) | (byte & 0x3F);
    }
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return {};
    return {value, length};
}

bool is_printable(char32_t code_point) noexcept {
    if (code_point < 0x20) return false;
    if (code_point < 0x7F) return true;
    if (is_noncharacter(code_point)) return false;
    for (const Range& range : unprintable) {
        if (code_point < range.first) return true;
        if (code_point <= range.last) return false;
    }
    return true;
}

bool is_noncharacter(char32_t code_point) noexcept {
    return (code_point >= 0xFDD0 && code_point <= 0xFDEF) || (code_point & 0xFFFE) == 0xFFFE;
}

bool is_valid_utf8(std::string_view text) noexcept {
    return all_decoded(text, [](char32_t) { return true; });
}

bool is_valid_utf8_without_noncharacters(std::string_view text) noexcept {
    return all_decoded(text, [](char32_t code_point) { return !is_noncharacter(code_point); });
}

bool is_printable_text(std::string_view text) noexcept {
    while (!text.empty()) {
        // Most text is printable ASCII: no decoding needed.
        const auto byte = static_cast<unsigned char>(text.front());
        if (byte >= 0x20 && byte < 0x7F) {
            text.remove_prefix(1);
            continue;
        }
        const Utf8Step step = decode_utf8(text);
        if (!step.code_point || !is_printable(*step.code_point)) return false;
        text.remove_prefix(step.length);
    }
    return true;
}

}  // namespace engine
