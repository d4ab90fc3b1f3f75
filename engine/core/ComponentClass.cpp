/*
 * Answers questions about a component class by walking its parent links from the class itself up
 * to the root.
 */
#include "engine/core/ComponentClass.h"

#include "engine/core/Component.h"

namespace engine {

bool ComponentClass::is_a(const ComponentClass& other) const noexcept {
    for (const ComponentClass* up = this; up != nullptr; up = up->parent_)
        if (up == &other) return true;
    return false;
}

// The nearest class wins, so a derived class's method hides an inherited one of that name.
const Method* ComponentClass::find_method(std::string_view name) const noexcept {
    for (const ComponentClass* up = this; up != nullptr; up = up->parent_)
        for (const Method& method : up->methods_)
            if (method.name == name) return &method;
    return nullptr;
}

std::vector<const Method*> ComponentClass::methods() const {
    std::vector<const Method*> all;
    for (const ComponentClass* up = this; up != nullptr; up = up->parent_)
        for (const Method& method : up->methods_) all.push_back(&method);
    return all;
}

// Starts at the parent because family_ already begins with the class itself. A second call would
// list it twice.
void ComponentClass::join_family() const {
    for (const ComponentClass* up = parent_; up != nullptr; up = up->parent_) up->family_.push_back(this);
}

}  // namespace engine
