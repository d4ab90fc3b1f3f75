#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

class Collider;
struct Collision;

// The callbacks the runtime makes on components, as tables: each entry
// declares the virtual on Component, the bit that tells whether a class
// overrides it and its name in error messages. A class is only ever called,
// and only ever listed, for the callbacks it overrides.
//
// Called in the frame, one list each, in this order of the frame's steps.
#define ENGINE_FRAME_CALLBACKS(X) X(fixed_update) X(update) X(late_update)
// Called as a component's state changes.
#define ENGINE_STATE_CALLBACKS(X) X(awake) X(on_enable) X(start) X(on_disable) X(on_destroy)
// Called by physics after a step, with what was touched.
#define ENGINE_CONTACT_CALLBACKS(X)         \
    X(on_trigger_enter, Collider&)          \
    X(on_trigger_stay, Collider&)           \
    X(on_trigger_exit, Collider&)           \
    X(on_collision_enter, const Collision&) \
    X(on_collision_exit, const Collision&)

enum class Callback : std::uint8_t {
#define ENGINE_CALLBACK_ENUM(name, ...) name,
    ENGINE_FRAME_CALLBACKS(ENGINE_CALLBACK_ENUM) ENGINE_STATE_CALLBACKS(ENGINE_CALLBACK_ENUM)
        ENGINE_CONTACT_CALLBACKS(ENGINE_CALLBACK_ENUM)
#undef ENGINE_CALLBACK_ENUM
};

#define ENGINE_CALLBACK_COUNT(...) +1
inline constexpr std::size_t frame_callback_count = 0 ENGINE_FRAME_CALLBACKS(ENGINE_CALLBACK_COUNT);
inline constexpr std::size_t callback_count =
    frame_callback_count ENGINE_STATE_CALLBACKS(ENGINE_CALLBACK_COUNT) ENGINE_CONTACT_CALLBACKS(ENGINE_CALLBACK_COUNT);
#undef ENGINE_CALLBACK_COUNT

// The callbacks a class overrides, one bit each.
using CallbackSet = std::uint32_t;
static_assert(callback_count <= 32, "CallbackSet has a bit per callback");

constexpr CallbackSet bit(Callback callback) noexcept { return CallbackSet{1} << static_cast<unsigned>(callback); }

std::string_view name_of(Callback callback) noexcept;

}  // namespace engine
