#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// Raised when the game uses a reference whose target is unset or destroyed.
// The frame loop catches it around each callback and logs it with the
// component and object that made the call.
class MissingReference : public std::runtime_error {
public:
    explicit MissingReference(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace engine
