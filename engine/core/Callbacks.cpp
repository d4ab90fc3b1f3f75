/*
 * Gives a callback's name from the same tables that make the enum, so a new entry needs no change
 * here.
 */
#include "engine/core/Callbacks.h"

namespace engine {

std::string_view name_of(Callback callback) noexcept {
    // The three tables must follow the enum's order, as its value is the index.
    static constexpr std::string_view names[] = {
#define ENGINE_CALLBACK_NAME(name, ...) #name,
        ENGINE_FRAME_CALLBACKS(ENGINE_CALLBACK_NAME) ENGINE_STATE_CALLBACKS(ENGINE_CALLBACK_NAME)
            ENGINE_CONTACT_CALLBACKS(ENGINE_CALLBACK_NAME)
#undef ENGINE_CALLBACK_NAME
    };
    return names[static_cast<std::size_t>(callback)];
}

}  // namespace engine
