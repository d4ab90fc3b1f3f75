/*
 * Rewrites text so that JSON, a terminal or markup takes it as plain characters. append_escaped
 * copies runs of harmless bytes whole and stops where needs_care says so, to write a short escape
 * or decode a code point. markup_escaped works apart from it and passes controls and invalid UTF-8
 * through.
 */
#include "engine/text/Escape.h"

#include <cstdio>

#include "engine/text/Utf8.h"

namespace engine {
namespace {

void append_unicode_escape(std::string& out, char32_t code_point) {
    char escape[16];
    if (code_point > 0xFFFF) {
        const char32_t offset = code_point - 0x10000;
        std::snprintf(escape, sizeof escape, "\\u%04x\\u%04x", static_cast<unsigned>(0xD800 + (offset >> 10)),
                      static_cast<unsigned>(0xDC00 + (offset & 0x3FF)));
    } else {
        std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(code_point));
    }
    out += escape;
}

bool needs_care(char c, EscapeFor where) noexcept {
    // Where char is signed, bytes from 0x80 up would otherwise be negative and pass for controls.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20) return c != '\n' || where != EscapeFor::lines;
    return byte >= 0x7F || (where == EscapeFor::json_string && (c == '"' || c == '\\'));
}

}  // namespace

void append_escaped(std::string& out, std::string_view text, EscapeFor where) {
    while (!text.empty()) {
        std::size_t plain = 0;
        while (plain < text.size() && !needs_care(text[plain], where)) ++plain;
        out.append(text.data(), plain);
        text.remove_prefix(plain);
        if (text.empty()) break;
        // No check of `where` is needed: needs_care stops at a quote or backslash only for JSON,
        // and at a newline except for `lines`.
        switch (text.front()) {
            case '"': out += "\\\""; text.remove_prefix(1); continue;
            case '\\': out += "\\\\"; text.remove_prefix(1); continue;
            case '\n': out += "\\n"; text.remove_prefix(1); continue;
            case '\r': out += "\\r"; text.remove_prefix(1); continue;
            case '\t': out += "\\t"; text.remove_prefix(1); continue;
            default: break;
        }
        const Utf8Step step = decode_utf8(text);
        if (!step.code_point)
            out += "\\ufffd";
        else if (!is_printable(*step.code_point))
            append_unicode_escape(out, *step.code_point);
        else
            out.append(text.data(), step.length);
        text.remove_prefix(step.length);
    }
}

std::string escaped_line(std::string_view text) {
    std::string out;
    append_escaped(out, text, EscapeFor::line);
    return out;
}

std::string escaped_lines(std::string_view text) {
    std::string out;
    append_escaped(out, text, EscapeFor::lines);
    return out;
}

std::string markup_escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Existing entities are escaped again: &lt; becomes &amp;lt;.
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace engine
