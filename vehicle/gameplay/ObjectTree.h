#pragma once

#include "engine/core/SceneObject.h"

// Calls `visit` with every component of type T on `root` and below it, depth
// first in child order, whatever the objects' active state.
template <class T, class Visit>
void for_each_in_tree(engine::SceneObject& root, Visit&& visit) {
    for (engine::Component* component : root.components())
        if (auto* match = dynamic_cast<T*>(component)) visit(*match);
    for (engine::SceneObject* child : root.children()) for_each_in_tree<T>(*child, visit);
}
