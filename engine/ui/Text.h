#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/core/Component.h"

namespace engine {

template <class T>
class Binder;

// A UI label:
//     - Text: { text: "Play", font_size: 48, alignment: left }
// A change of its text is something the player sees, so it is recorded in
// the trace as {"event":"text","path":…,"value":…}.
class Text : public Component {
    ENGINE_COMPONENT(Text, Component)
public:
    enum class Alignment : std::uint8_t { left, center, right };
    static constexpr float default_font_size = 32.0f;

    static void bind(Binder<Text>& b);
    // In the units of its canvas.
    float font_size() const noexcept { return font_size_; }
    Alignment alignment() const noexcept { return alignment_; }

    const std::string& text() const noexcept { return text_; }
    // Copies only on a change: the game sets many labels every frame.
    void set_text(std::string_view text);

private:
    std::string text_;
    float font_size_ = default_font_size;
    Alignment alignment_ = Alignment::center;
};

constexpr std::array<std::string_view, 3> enum_names(Text::Alignment) { return {"left", "center", "right"}; }

}  // namespace engine
