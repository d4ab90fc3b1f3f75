#pragma once

#include "engine/core/Component.h"

namespace engine {
template <class T>
class Binder;
}

// While its object is enabled, the banner network's native banner is shown
// at the bottom left of the screen.
class ShowNativeAdvanceLeftBottom : public engine::Component {
    ENGINE_COMPONENT(ShowNativeAdvanceLeftBottom, engine::Component)
public:
    static void bind(engine::Binder<ShowNativeAdvanceLeftBottom>& b);

    void on_enable() override;
    void on_disable() override;
};
