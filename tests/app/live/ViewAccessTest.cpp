/*
 * Checks the gate that decides from a request's Host header, Origin header and token whether it
 * gets through. refusal() gives no value for an allowed request and a readable reason for any
 * other, so the tests compare parts of that reason. Two tables run against gates with a fixed
 * token, one on port 8080 and one on port 80; the last test lets the gates make their own tokens.
 */
#include <gtest/gtest.h>

#include "app/live/ViewAccess.h"

namespace {

TEST(ViewAccessTest, OnlyRequestsWithTheTokenFromThisServersPagesGetThrough) {
    const ViewAccess access(8080, "0123456789abcdef0123456789abcdef");
    const std::string token = access.token();
    struct Case {
        std::string host;
        // No Origin and an empty Origin are different cases: the first is allowed, the second
        // refused.
        std::optional<std::string> origin;
        std::string token;
        std::string refusal;  // a part of it; empty: allowed
    };
    // The refused cases each spoil one part of a request that would pass. The wrong tokens differ
    // in the last character, have one character too many, or lack the first, so comparing only a
    // part of the token would not do.
    const std::vector<Case> cases = {
        {"127.0.0.1:8080", std::nullopt, token, ""},
        {"localhost:8080", "http://localhost:8080", token, ""},
        {"localhost:8080", "http://127.0.0.1:8080", token, ""},
        {"127.0.0.1:8080", std::nullopt, "", "no token"},
        {"127.0.0.1:8080", std::nullopt, "0123456789abcdef0123456789abcdee", "wrong token"},
        {"127.0.0.1:8080", std::nullopt, token + "0", "wrong token"},
        {"127.0.0.1:8080", std::nullopt, token.substr(1), "wrong token"},
        // A site that resolves its own name to this machine.
        {"attacker.example:8080", std::nullopt, token, "Host header 'attacker.example:8080'"},
        {"127.0.0.1:9090", std::nullopt, token, "Host header"},
        {"127.0.0.1", std::nullopt, token, "Host header"},
        {"", std::nullopt, token, "Host header"},
        {"127.0.0.1:8080.attacker.example", std::nullopt, token, "Host header"},
        // Another page open in the browser.
        {"127.0.0.1:8080", "http://attacker.example", token, "Origin 'http://attacker.example'"},
        {"127.0.0.1:8080", "null", token, "Origin 'null'"},
        {"127.0.0.1:8080", "https://127.0.0.1:8080", token, "Origin"},
        {"127.0.0.1:8080", "http://127.0.0.1:8081", token, "Origin"},
        {"127.0.0.1:8080", "", token, "Origin"},
    };
    for (const Case& c : cases) {
        const auto refusal =
            access.refusal(c.host, c.origin ? std::optional<std::string_view>(*c.origin) : std::nullopt, c.token);
        // Allowed cases need a branch of their own, because searching for an empty string succeeds
        // in any reason.
        if (c.refusal.empty()) {
            EXPECT_EQ(refusal, std::nullopt) << c.host << " " << c.origin.value_or("-");
        } else {
            ASSERT_TRUE(refusal) << c.host << " " << c.origin.value_or("-") << " " << c.token;
            EXPECT_NE(refusal->find(c.refusal), std::string::npos) << *refusal;
        }
    }
}

TEST(ViewAccessTest, OnPort80TheHostAndOriginMayLeaveThePortOut) {
    // 80 is the default port of http, so clients leave it out of both headers. A bare colon
    // without a number is still refused.
    const ViewAccess access(80, "0123456789abcdef0123456789abcdef");
    const struct {
        const char* host;
        std::optional<std::string_view> origin;
        bool allowed;
    } cases[] = {
        {"127.0.0.1", "http://127.0.0.1", true},
        {"localhost", std::nullopt, true},
        {"127.0.0.1:80", "http://localhost", true},
        {"127.0.0.1:", std::nullopt, false},
        {"attacker.example", std::nullopt, false},
        {"127.0.0.1", "http://attacker.example", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(!access.refusal(c.host, c.origin, access.token()), c.allowed) << c.host << " " << c.origin.value_or("-");
}

TEST(ViewAccessTest, EveryServerMakesATokenOfItsOwn) {
    // Both gates get the same port, so a difference between the tokens cannot come from it.
    const ViewAccess first(1), second(1);
    EXPECT_EQ(first.token().size(), 32u);
    EXPECT_NE(first.token(), second.token());
}

}  // namespace
