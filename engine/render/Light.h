#pragma once

#include "engine/core/Component.h"

namespace engine {

template <class T>
class Binder;
struct Texture;

// A light of the scene. Headless nothing is lit; what the player would see
// of a light is its lens flare, drawn by cameras whose FlareLayer is
// enabled. A change of flare is recorded as
// {"event":"flare","path":…,"flare":…} ("" once the flare is removed).
class Light : public Component {
    ENGINE_COMPONENT(Light, Component)
public:
    static void bind(Binder<Light>& b);

    const Texture* flare() const noexcept { return flare_; }
    void set_flare(const Texture* flare);
    void remove_flare() { set_flare(nullptr); }

private:
    const Texture* flare_ = nullptr;
};

}  // namespace engine
