#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/binding/FieldContext.h"
#include "engine/core/Callable.h"
#include "engine/core/ComponentClass.h"

namespace engine {

class Component;
struct ContentNode;

// Sets one compiled field in one instance of its file.
using FieldSetter = Callable<void(Component&, InstanceObjects)>;

struct FieldInfo {
    std::string name;
    std::string type;  // what the content file must hold, for messages
    bool required = false;
    // Reads and resolves the field's node once; the setter applies it to any instance.
    Callable<FieldSetter(const ContentNode&, FieldContext&)> compile;
    Callable<std::string(const Component&)> show;
    std::string doc;  // one line for `outrider describe`: what it means, with its unit
};

// A component class as the content sees it: the runtime's class with the
// fields a scene file may set. Fields and methods are inherited.
class ClassInfo final : public ComponentClass {
public:
    template <class T>
    ClassInfo(std::in_place_type_t<T> type, const ClassInfo* parent) : ComponentClass(type, parent) {}

    static const ClassInfo& of(const Component& component) noexcept;

    const ClassInfo* parent_info() const noexcept { return static_cast<const ClassInfo*>(parent()); }
    // Inherited fields first, then this class's own.
    std::vector<const FieldInfo*> fields() const;
    const FieldInfo* find_field(std::string_view name) const noexcept;
    // What the class is for, in one line; empty when its binding does not say.
    const std::string& purpose() const noexcept { return purpose_; }

private:
    template <class T>
    friend class Binder;
    friend class ClassRegistry;

    std::vector<FieldInfo> fields_;
    std::string purpose_;
};

}  // namespace engine
