/*
 * Decides whether a request may go on, and words the refusal if not. The Host is checked first,
 * then the Origin if one was sent, then the token, and the first failure is the one reported. The
 * port is part of the comparison, so it has to be the one really listened on.
 */
#include "app/live/ViewAccess.h"

#include <array>
#include <random>

namespace {

// Takes as long whatever the first differing byte, so the token cannot be
// guessed a byte at a time from the answer's timing.
bool same_secret(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i]));
    return difference == 0;
}

std::string random_token() {
    std::random_device device;
    constexpr std::string_view digits = "0123456789abcdef";
    std::string token;
    // Four words of eight hex digits make 32 characters. The lowest four bits come first, so 0x1f
    // starts "f1".
    for (int word = 0; word < 4; ++word) {
        std::uint32_t bits = device();
        for (int nibble = 0; nibble < 8; ++nibble, bits >>= 4) token += digits[bits & 0xf];
    }
    return token;
}

}  // namespace

ViewAccess::ViewAccess(int port) : ViewAccess(port, random_token()) {}

bool ViewAccess::local_host(std::string_view host) const {
    const std::string port = ":" + std::to_string(port_);
    // Browsers leave out the port that the scheme implies.
    constexpr int http_port = 80;
    // The match is exact: port 8080 accepts "localhost:8080" but not "localhost", which only port
    // 80 does.
    for (std::string_view name : std::array<std::string_view, 2>{"127.0.0.1", "localhost"})
        if (host == std::string(name) + port || (port_ == http_port && host == name)) return true;
    return false;
}

std::optional<std::string> ViewAccess::refusal(std::string_view host, std::optional<std::string_view> origin,
                                               std::string_view token) const {
    if (!local_host(host)) return "the Host header '" + std::string(host) + "' is not this machine's";
    if (origin) {
        constexpr std::string_view scheme = "http://";
        // What follows the scheme is a host with its port, so it passes the same test as the Host
        // header.
        if (origin->substr(0, scheme.size()) != scheme || !local_host(origin->substr(scheme.size())))
            return "the Origin '" + std::string(*origin) + "' is not this server's";
    }
    if (token.empty()) return "no token: open the address that outrider view printed";
    if (!same_secret(token, token_)) return "wrong token: open the address that outrider view printed";
    return std::nullopt;
}
