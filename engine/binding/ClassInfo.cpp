#include "engine/binding/ClassInfo.h"

#include "engine/core/Component.h"

namespace engine {

// Every class a component is made from is registered, so its class is a ClassInfo.
const ClassInfo& ClassInfo::of(const Component& component) noexcept {
    return static_cast<const ClassInfo&>(component.component_class());
}

std::vector<const FieldInfo*> ClassInfo::fields() const {
    std::vector<const FieldInfo*> all;
    if (const ClassInfo* parent = parent_info()) all = parent->fields();
    for (const FieldInfo& field : fields_) all.push_back(&field);
    return all;
}

const FieldInfo* ClassInfo::find_field(std::string_view name) const noexcept {
    for (const ClassInfo* up = this; up != nullptr; up = up->parent_info())
        for (const FieldInfo& field : up->fields_)
            if (field.name == name) return &field;
    return nullptr;
}

}  // namespace engine
