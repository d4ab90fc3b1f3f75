#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

namespace engine {
struct Sprite;
template <class T>
class Binder;
}  // namespace engine

// One of the two steering-scheme buttons. Pressing it stores its scheme and
// tells the player to switch tilt steering on or off; its image shows
// enabledTexture while its scheme is the stored one.
class ControllerType : public engine::Component {
    ENGINE_COMPONENT(ControllerType, engine::Component)
public:
    enum controllerType : std::int32_t { keypad = 0, accelerometer = 1 };
    // The scheme is written by its member name: `_controllerType: accelerometer`.
    friend constexpr std::array<std::string_view, 2> enum_names(controllerType) { return {"keypad", "accelerometer"}; }

    static void bind(engine::Binder<ControllerType>& b);

    controllerType _controllerType = keypad;
    const engine::Sprite* enabledTexture = nullptr;
    const engine::Sprite* defaultTexture = nullptr;
    engine::Ref<engine::Image> sprite;

    void Check();

    void awake() override;
    void update() override;
};
