#pragma once

#include <cstdint>
#include <string>

#include <yaml-cpp/yaml.h>

#include "engine/binding/FieldCodec.h"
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
public:
    enum controllerType : std::int32_t { keypad = 0, accelerometer = 1 };

    static void bind(engine::Binder<ControllerType>& b);

    controllerType _controllerType = keypad;
    const engine::Sprite* enabledTexture = nullptr;
    const engine::Sprite* defaultTexture = nullptr;
    engine::Ref<engine::Image> sprite;

    void Check();

    void awake() override;
    void update() override;
};

// The scheme is written by its member name: `_controllerType: accelerometer`.
template <>
struct engine::FieldCodec<ControllerType::controllerType> {
    static constexpr const char* type = "a steering scheme: keypad or accelerometer";
    static void read(ControllerType::controllerType& out, const YAML::Node& node, ContentContext& context) {
        if (node.IsScalar() && node.Scalar() == "keypad")
            out = ControllerType::keypad;
        else if (node.IsScalar() && node.Scalar() == "accelerometer")
            out = ControllerType::accelerometer;
        else
            context.fail(node, type);
    }
    static std::string show(ControllerType::controllerType value) {
        return value == ControllerType::accelerometer ? "accelerometer" : "keypad";
    }
};
