#pragma once

#include <string>
#include <string_view>

#include "engine/core/Component.h"

namespace engine {

template <class T>
class Binder;

// A UI label. A change of its text is something the player sees, so it is
// recorded in the trace as {"event":"text","path":…,"value":…}.
class Text : public Component {
    ENGINE_COMPONENT(Text, Component)
public:
    static void bind(Binder<Text>& b);

    const std::string& text() const noexcept { return text_; }
    // Copies only on a change: the game sets many labels every frame.
    void set_text(std::string_view text);

private:
    std::string text_;
};

}  // namespace engine
