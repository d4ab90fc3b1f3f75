#pragma once

#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace engine {

template <class T>
class Binder;
struct Sprite;

// A UI picture, partly drawn by its fill amount (a loading bar, a cooldown
// dial). What it shows changes on the player's screen, so every change of
// sprite, fill or enabled flag is recorded as
// {"event":"image","path":…,"sprite":…,"fill":…,"enabled":…}. Its `color`
// tints the sprite (white: as drawn).
class Image : public Component {
    ENGINE_COMPONENT(Image, Component)
public:
    static void bind(Binder<Image>& b);

    const Sprite* sprite() const noexcept { return sprite_; }
    void set_sprite(const Sprite* sprite);
    const Color& color() const noexcept { return color_; }
    // Always within 0..1, even when the content says otherwise.
    float fill_amount() const noexcept;
    void set_fill_amount(float amount);
    // Shows or hides the picture; unlike Component::set_enabled this is
    // recorded. The state given by the content is not.
    void set_enabled(bool enabled);

private:
    void record() const;

    const Sprite* sprite_ = nullptr;
    float fill_amount_ = 1.0f;
    Color color_ = Color::white();
};

}  // namespace engine
