#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/binding/MethodArg.h"
#include "engine/core/Component.h"

namespace YAML {
class Node;
}

namespace engine {

class ContentContext;

struct FieldInfo {
    std::string name;
    std::string type;  // what the content file must hold, for messages
    bool required = false;
    std::function<void(Component&, const YAML::Node&, ContentContext&)> read;
    std::function<std::string(const Component&)> show;
};

struct MethodInfo {
    std::string name;
    ArgKind arg = ArgKind::none;
    std::function<void(Component&, const MethodArg&)> call;
};

// Everything the runtime knows about one component class: how to make it,
// its fields and methods by name, the hooks it overrides and its order.
class ClassInfo {
public:
    ClassInfo(std::string name, std::type_index type) : name_(std::move(name)), type_(type) {}

    const std::string& name() const noexcept { return name_; }
    std::type_index type() const noexcept { return type_; }
    std::uint32_t hooks() const noexcept { return hooks_; }
    int execution_order() const noexcept { return execution_order_; }
    const std::vector<FieldInfo>& fields() const noexcept { return fields_; }
    const std::vector<MethodInfo>& methods() const noexcept { return methods_; }

    const FieldInfo* find_field(std::string_view name) const noexcept;
    const MethodInfo* find_method(std::string_view name) const noexcept;
    std::unique_ptr<Component> create() const { return factory_(); }

private:
    template <class T>
    friend class Binder;
    friend class ClassRegistry;

    std::string name_;
    std::type_index type_;
    std::uint32_t hooks_ = 0;
    int execution_order_ = 0;
    std::function<std::unique_ptr<Component>()> factory_;
    std::vector<FieldInfo> fields_;
    std::vector<MethodInfo> methods_;
};

}  // namespace engine
