#pragma once

#include <string>

namespace engine {

// A component the player can press (a UI button). Scripted input presses
// through this, so the core knows no widget.
class Pressable {
public:
    virtual ~Pressable() = default;
    // Why a press would do nothing now, or empty when it would be taken.
    virtual std::string refuses_press() const = 0;
    virtual void press() = 0;
};

}  // namespace engine
