#pragma once

#include "engine/core/Ref.h"
#include "engine/runtime/Runtime.h"

namespace engine {

// "The instance the class remembers while it is alive, otherwise the first
// active one in the scene, which it then remembers": the accessor of the
// game's one-per-scene classes. The memory is class state of the runtime, so
// it survives scene loads and every runtime starts without one.
template <class T>
class Remembered {
public:
    static T* get(Runtime& runtime) {
        Ref<T>& remembered = slot(runtime);
        if (!remembered) remembered = runtime.find_object_of_type<T>();
        return remembered.get();
    }
    // For an instance that makes itself the remembered one.
    static Ref<T>& slot(Runtime& runtime) {
        static_cast<void>(made_at_start);
        return runtime.class_state<State>().instance;
    }

private:
    struct State {
        Ref<T> instance;
    };
    // So that the first lookup, maybe in a steady frame, allocates nothing.
    static inline const bool made_at_start = Runtime::make_class_state_at_start<State>();
};

}  // namespace engine
