#pragma once

#include <stdexcept>
#include <string>

#include "engine/core/World.h"
#include "engine/runtime/Runtime.h"

namespace testing_support {

// The object at `path` in any active state; a missing one fails the test
// with its path rather than crashing it.
inline engine::SceneObject& object_at(const engine::Runtime& runtime, const std::string& path) {
    engine::SceneObject* found = runtime.world().find_by_path(path);
    if (found == nullptr) throw std::runtime_error("no object at " + path);
    return *found;
}

template <class T>
T& component_at(const engine::Runtime& runtime, const std::string& path) {
    T* found = object_at(runtime, path).get_component<T>();
    if (found == nullptr) throw std::runtime_error("no such component at " + path);
    return *found;
}

}  // namespace testing_support
