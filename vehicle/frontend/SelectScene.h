#pragma once

#include <string>

#include "engine/core/Component.h"

namespace engine {
template <class T>
class Binder;
}

// A stage button: remembers its scene as the player's choice.
class SelectScene : public engine::Component {
    ENGINE_COMPONENT(SelectScene, engine::Component)
public:
    static void bind(engine::Binder<SelectScene>& b);

    std::string sceneName = "Scene Name";

    void OnClick();
};
