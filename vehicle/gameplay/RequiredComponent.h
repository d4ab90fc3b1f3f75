#pragma once

#include <string>

#include "engine/core/MissingReference.h"
#include "engine/core/SceneObject.h"

// The component of type T that `object` must carry; a template without it
// is reported like any missing reference rather than crashing the frame.
template <class T>
T& component_of(const engine::SceneObject& object) {
    if (T* found = object.get_component<T>()) return *found;
    throw engine::MissingReference(object.path() + " has no " + T::class_name);
}
