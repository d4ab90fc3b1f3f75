#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vec2.h"

namespace engine {

template <class T>
class Binder;

// A rectangle on the screen, x and y from its bottom left, in the units of
// its canvas.
struct ScreenRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    friend constexpr bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// Where a UI element sits within its parent's rectangle:
//     - RectTransform: { anchor_min: [1, 1], anchor_max: [1, 1], pivot: [1, 1],
//                        position: [-20, -20], size: [200, 80] }
// Its anchors are fractions of the parent's rectangle (0, 0 the bottom left,
// 1, 1 the top right); `size` is added to the span between them, so with both
// anchors at one point it is the element's size, and with them at the
// parent's corners it is how much larger than the parent the element is.
// `position` places the element's pivot (a fraction of its own rectangle)
// from the point of the anchors that the pivot names. Game code resizes bars
// and panels with it; a change by code is recorded as
// {"event":"rect","path":…,"width":…,"height":…}.
class RectTransform : public Component {
    ENGINE_COMPONENT(RectTransform, Component)
public:
    static void bind(Binder<RectTransform>& b);

    const Vec2& size() const noexcept { return size_; }
    void set_size(const Vec2& size);
    const Vec2& anchor_min() const noexcept { return anchor_min_; }
    const Vec2& anchor_max() const noexcept { return anchor_max_; }
    const Vec2& pivot() const noexcept { return pivot_; }
    const Vec2& position() const noexcept { return position_; }

    // Its rectangle inside its parent's.
    ScreenRect rect_in(const ScreenRect& parent) const noexcept;

private:
    Vec2 size_;
    Vec2 anchor_min_{0.5f, 0.5f};
    Vec2 anchor_max_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 position_;
};

}  // namespace engine
