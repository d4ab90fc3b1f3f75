#pragma once

#include "engine/core/Component.h"

namespace engine {
template <class T>
class Binder;
}

// While its object is enabled, the banner network's native banner is shown
// in the middle of the screen.
class ShowNativeAdvance : public engine::Component {
    ENGINE_COMPONENT(ShowNativeAdvance, engine::Component)
public:
    static void bind(engine::Binder<ShowNativeAdvance>& b);

    void on_enable() override;
    void on_disable() override;
};
