#pragma once

#include "engine/core/Component.h"

namespace engine {
template <class T>
class Binder;
}

// A button (or the panel it sits on) that hides itself when pressed.
class ButtonSkip : public engine::Component {
    ENGINE_COMPONENT(ButtonSkip, engine::Component)
public:
    static void bind(engine::Binder<ButtonSkip>& b);

    void OnClick();
};
