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

// Calls `visit` with every component of type T on `root` and below it, depth
// first in child order, whatever the objects' active state.
template <class T, class Visit>
void for_each_in_tree(engine::SceneObject& root, Visit&& visit) {
    for (engine::Component* component : root.components())
        if (auto* match = dynamic_cast<T*>(component)) visit(*match);
    for (engine::SceneObject* child : root.children()) for_each_in_tree<T>(*child, visit);
}
