#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/Component.h"

namespace engine {

template <class T>
class Binder;

// The parameters game code sets to drive an animation state machine. There
// is nothing to draw headless, so the parameters are the whole state: each
// change is recorded as {"event":"animator","path":…,"param":…,"value":…},
// and every trigger pull is recorded even when it repeats.
class Animator : public Component {
    ENGINE_COMPONENT(Animator, Component)
public:
    static void bind(Binder<Animator>& b);

    // Triggers take a std::string so that a button's on_click can pull one.
    void set_trigger(const std::string& name);
    void reset_trigger(const std::string& name);
    // Whether a trigger is pulled and not reset; nothing consumes it headless.
    bool get_trigger(std::string_view name) const;
    void set_bool(std::string_view name, bool value);
    bool get_bool(std::string_view name) const;
    // A value that is not finite is refused with a warning.
    void set_float(std::string_view name, float value);
    float get_float(std::string_view name) const;
    void set_integer(std::string_view name, std::int32_t value);
    std::int32_t get_integer(std::string_view name) const;

private:
    struct Trigger {
        bool pulled = false;
        friend bool operator==(const Trigger&, const Trigger&) = default;
    };
    using Value = std::variant<bool, float, std::int32_t, Trigger>;

    // Stores `value` under `name`; whether anything changed.
    bool assign(std::string_view name, const Value& value);
    template <class V>
    V read(std::string_view name) const;
    void record(std::string_view name, const Value& value) const;

    // A parameter is created by its first set; reading an unset one gives
    // its type's zero.
    std::map<std::string, Value, std::less<>> parameters_;
};

}  // namespace engine
