/*
 * Sorts scene objects into screen elements and things of the world by the components they carry.
 * is_ui decides for one component, and the has, holds and shows tests apply it to an object or its
 * whole subtree.
 */
#include "app/live/UiObjects.h"

#include "engine/core/SceneObject.h"
#include "engine/motion/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

// A null pointer gives false, and classes derived from these types count too.
bool is_ui(const engine::Component* component) {
    return dynamic_cast<const engine::Text*>(component) != nullptr ||
           dynamic_cast<const engine::Image*>(component) != nullptr ||
           dynamic_cast<const engine::RawImage*>(component) != nullptr ||
           dynamic_cast<const engine::Button*>(component) != nullptr ||
           dynamic_cast<const engine::Slider*>(component) != nullptr ||
           dynamic_cast<const engine::Dropdown*>(component) != nullptr;
}

bool has_ui(const engine::SceneObject& object) {
    for (const engine::Component* component : object.components())
        if (is_ui(component)) return true;
    return false;
}

// Ignores active and enabled states, unlike shows_ui.
bool holds_ui(const engine::SceneObject& object) {
    if (has_ui(object)) return true;
    for (const engine::SceneObject* child : object.children())
        if (holds_ui(*child)) return true;
    return false;
}

// An inactive object ends the search of its branch. A disabled component does not: an enabled one
// further down still counts.
bool shows_ui(const engine::SceneObject& object) {
    if (!object.active_in_hierarchy()) return false;
    for (const engine::Component* component : object.components())
        if (is_ui(component) && component->enabled()) return true;
    for (const engine::SceneObject* child : object.children())
        if (shows_ui(*child)) return true;
    return false;
}

// Inactive parts count, so switching a collider's object off does not change the answer.
bool in_the_world(const engine::SceneObject& object) {
    constexpr bool inactive_too = true;
    return object.get_component_in_children<engine::Collider>(inactive_too) != nullptr ||
           object.get_component_in_children<engine::MeshRenderer>(inactive_too) != nullptr;
}
