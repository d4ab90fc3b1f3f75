#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vec2.h"

namespace engine {

template <class T>
class Binder;

// The on-screen size of a UI element. Game code resizes bars and panels with
// it; a change by code is recorded as {"event":"rect","path":…,"width":…,"height":…}.
class RectTransform : public Component {
    ENGINE_COMPONENT(RectTransform, Component)
public:
    static void bind(Binder<RectTransform>& b);

    const Vec2& size() const noexcept { return size_; }
    void set_size(const Vec2& size);

private:
    Vec2 size_;
};

}  // namespace engine
