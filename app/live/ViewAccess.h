#pragma once

#include <optional>
#include <string>
#include <string_view>

// Who may drive the game through the live view: requests that carry the
// run's token, sent to this machine by a page of this server. A page of any
// other site that the browser shows cannot know the token, and its requests
// name another origin; one that points its own host name at 127.0.0.1 (DNS
// rebinding) still sends its own name as the host.
class ViewAccess {
public:
    // A fresh token of 128 random bits, for the server on `port`.
    explicit ViewAccess(int port);
    ViewAccess(int port, std::string token) : port_(port), token_(std::move(token)) {}

    const std::string& token() const noexcept { return token_; }

    // Why the request must be refused, or nothing when it may go on. `token`
    // is what it carries (the "token" query parameter or the
    // X-Outrider-Token header), `origin` its Origin header if any.
    std::optional<std::string> refusal(std::string_view host, std::optional<std::string_view> origin,
                                       std::string_view token) const;

private:
    bool local_host(std::string_view host) const;

    int port_;
    std::string token_;
};
