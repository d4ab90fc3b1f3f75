#include "engine/binding/ClassInfo.h"

namespace engine {

const FieldInfo* ClassInfo::find_field(std::string_view name) const noexcept {
    for (const FieldInfo& field : fields_)
        if (field.name == name) return &field;
    return nullptr;
}

const MethodInfo* ClassInfo::find_method(std::string_view name) const noexcept {
    for (const MethodInfo& method : methods_)
        if (method.name == name) return &method;
    return nullptr;
}

}  // namespace engine
