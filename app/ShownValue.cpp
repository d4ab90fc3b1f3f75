/*
 * Reads a shown field value by recursive descent and builds the matching JSON. The first character
 * picks a list, a map, quoted text or a plain scalar, and lists and maps call back into value()
 * for their members. The methods share one position, next_, which each leaves just after what it
 * read. When text remains after the first value, the whole input is returned as a string instead.
 */
#include "app/ShownValue.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <string>

namespace {

using nlohmann::ordered_json;

// A reader of the flow form show() writes; what it cannot read stays text.
class FlowReader {
public:
    // Keeps a view, so the text must outlive the reader.
    explicit FlowReader(std::string_view text) : text_(text) {}

    ordered_json value() {
        skip_spaces();
        if (at('[')) return list();
        if (at('{')) return map();
        if (at('"')) return quoted();
        return plain(scalar_text());
    }
    bool done() {
        skip_spaces();
        return next_ >= text_.size();
    }

private:
    // False at the end of the text, so callers need no bounds check of their own.
    bool at(char c) const { return next_ < text_.size() && text_[next_] == c; }
    void skip_spaces() {
        while (next_ < text_.size() && text_[next_] == ' ') ++next_;
    }
    // Up to a comma, a closing bracket or the end.
    std::string_view scalar_text() {
        const std::size_t start = next_;
        while (next_ < text_.size() && text_[next_] != ',' && text_[next_] != ']' && text_[next_] != '}') ++next_;
        std::string_view found = text_.substr(start, next_ - start);
        while (!found.empty() && found.back() == ' ') found.remove_suffix(1);
        return found;
    }
    // A number must use up the whole text: "300" becomes an integer, "2.5" fails as one at the dot
    // and becomes a double, and "90deg" fails as both and stays a string. A whole number too large
    // for 64 bits also falls through to double.
    static ordered_json plain(std::string_view text) {
        if (text == "true") return true;
        if (text == "false") return false;
        if (text == "null" || text == "none") return nullptr;
        std::int64_t whole = 0;
        auto result = std::from_chars(text.data(), text.data() + text.size(), whole);
        if (!text.empty() && result.ec == std::errc{} && result.ptr == text.data() + text.size()) return whole;
        double number = 0;
        result = std::from_chars(text.data(), text.data() + text.size(), number);
        if (!text.empty() && result.ec == std::errc{} && result.ptr == text.data() + text.size()) return number;
        return std::string(text);
    }
    ordered_json quoted() {
        ++next_;
        std::string made;
        while (next_ < text_.size() && text_[next_] != '"') {
            // The backslash is dropped and the character after it kept as it is, so an escaped
            // quote does not end the text.
            if (text_[next_] == '\\' && next_ + 1 < text_.size()) ++next_;
            made += text_[next_++];
        }
        ++next_;
        return made;
    }
    ordered_json list() {
        ++next_;
        ordered_json made = ordered_json::array();
        skip_spaces();
        // For "[300, 90]" the first pass reads 300 and steps over the comma and the space, the
        // second reads 90, and the closing bracket ends the loop.
        while (next_ < text_.size() && !at(']')) {
            made.push_back(value());
            skip_spaces();
            if (at(',')) ++next_;
            skip_spaces();
        }
        ++next_;
        return made;
    }
    ordered_json map() {
        ++next_;
        ordered_json made = ordered_json::object();
        skip_spaces();
        while (next_ < text_.size() && !at('}')) {
            const std::size_t start = next_;
            while (next_ < text_.size() && text_[next_] != ':' && text_[next_] != '}') ++next_;
            // The key is taken as written, quotes included if it has them, with trailing spaces
            // cut: "{ distance: 4 }" gives the key "distance" and the integer 4.
            std::string key(text_.substr(start, next_ - start));
            while (!key.empty() && key.back() == ' ') key.pop_back();
            if (at(':')) ++next_;
            made[key] = value();
            skip_spaces();
            if (at(',')) ++next_;
            skip_spaces();
        }
        ++next_;
        return made;
    }

    std::string_view text_;
    std::size_t next_ = 0;
};

}  // namespace

ordered_json shown_value_json(std::string_view shown) {
    FlowReader reader(shown);
    // "Hello, world" stops at the comma with text left over, so the whole sentence comes back
    // rather than "Hello".
    ordered_json made = reader.value();
    // Text with more after its first value (an unquoted sentence) is text.
    if (!reader.done()) return std::string(shown);
    return made;
}
