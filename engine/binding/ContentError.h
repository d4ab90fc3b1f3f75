#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// A content file that does not say what the game needs. The message starts
// with "file:line:column:" and names the object path and what was expected.
class ContentError : public std::runtime_error {
public:
    explicit ContentError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace engine
