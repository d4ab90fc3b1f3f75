/*
 * Checks engine::Application::is_allowed_address against a table that pairs each address with the
 * verdict expected of it. The function takes nothing but the text, so the test needs no running
 * application and opens nothing. Rows that pass have the scheme https, market or itms-apps and may
 * hold printable text beyond ASCII; rows that fail have another scheme, no more than a scheme, or
 * a blank, control, invisible or malformed character.
 */
#include "engine/platform/Application.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct AddressCase {
    // Holds its own length because one row contains a NUL byte: 25 counts the 20 characters up to
    // the last slash, the NUL and "evil".
    std::string address;
    bool allowed;
};

TEST(Application, OpensOnlyHttpsAndStoreAddressesOfPrintableText) {
    // A hex escape takes in every hex digit that follows, so the row with \x9B splits its literal
    // before "2J"; joined, the 2 would become part of the escape.
    const AddressCase cases[] = {
        {"https://example.org/game?id=7&ref=menu", true},
        {"HTTPS://example.org/", true},
        {"market://details?id=com.example.game", true},
        {"itms-apps://itunes.example.com/app/id1", true},
        {"https://example.org/caf\xC3\xA9/\xE6\x97\xA5\xE6\x9C\xAC", true},
        {"https://example.org/\xF0\x9F\x8E\xAE", true},
        {"http://example.org/", false},
        {"javascript:alert(1)", false},
        {"https:", false},
        {"", false},
        {"https://example.org/a b", false},
        {"https://example.org/\tb", false},
        {"https://example.org/\r\nLocation: x", false},
        {std::string("https://example.org/\0evil", 25), false},
        {"https://example.org/\x1B[2J", false},
        {"https://example.org/\x0B", false},
        {"https://example.org/\x7F", false},
        {"https://example.org/\xC2\x85", false},          // next line (C1)
        {"https://example.org/\xC2\x9B" "2J", false},     // control sequence introducer (C1)
        {"https://example.org/\xC2\xA0", false},          // no-break space
        {"https://example.org/\xE2\x80\xA8", false},      // line separator
        {"https://example.org/\xE2\x80\xAE" "gpj", false},  // right-to-left override
        {"https://example.org/\xE2\x80\x8B", false},      // zero-width space
        {"https://example.org/\xE2\x81\xA6", false},      // left-to-right isolate
        {"https://example.org/\xEF\xBB\xBF", false},      // byte order mark
        {"https://example.org/\xEF\xBF\xBF", false},      // noncharacter
        {"https://example.org/\xF3\xA0\x80\x81", false},  // language tag
        {"https://example.org/\xEE\x80\x80", false},      // private use
        {"https://example.org/\xC3", false},              // cut off
        {"https://example.org/\xC0\xAF", false},          // overlong '/'
        {"https://example.org/\xED\xA0\x80", false},      // surrogate
        {"https://example.org/\xF4\x90\x80\x80", false},  // beyond U+10FFFF
        {"https://example.org/\xFF", false},
    };
    for (const AddressCase& row : cases) {
        SCOPED_TRACE(row.address);
        EXPECT_EQ(engine::Application::is_allowed_address(row.address), row.allowed);
    }
}

}  // namespace
