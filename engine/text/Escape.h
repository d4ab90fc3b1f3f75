#pragma once

#include <string>
#include <string_view>

namespace engine {

enum class EscapeFor {
    // Inside a JSON string: `"` and `\` are escaped too.
    json_string,
    // One line of a terminal: a newline is escaped like every control.
    line,
    // Text a terminal shows line by line: newlines stay as they are.
    lines,
};

// Appends `text` so that a terminal (or a JSON reader) shows it without
// being steered by it: printable code points as they are; \n, \r, \t and
// every other unprintable code point (controls, bidirectional overrides,
// noncharacters, see is_printable) as the JSON escape \n or \u202e (beyond
// U+FFFF a surrogate pair); and every byte that is not valid UTF-8 as
// \ufffd. What comes out is valid UTF-8 of printable code points, newlines
// aside in `lines`.
void append_escaped(std::string& out, std::string_view text, EscapeFor where);

// The same, as a string of its own: for one line, or for lines.
std::string escaped_line(std::string_view text);
std::string escaped_lines(std::string_view text);

// `text` with the characters that XML and HTML give a meaning escaped as
// entities (& < > " '), for element text and quoted attributes alike.
std::string markup_escaped(std::string_view text);

}  // namespace engine
