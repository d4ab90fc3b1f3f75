#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/binding/Binder.h"
#include "engine/binding/ClassInfo.h"

namespace engine {

// The component classes the content may name. Filled once at start-up; each
// class contributes `static void bind(Binder<T>&)`.
class ClassRegistry {
public:
    template <class T>
    void add(std::string name) {
        static_assert(std::is_base_of_v<Component, T>, "only components are registered");
        auto info = std::make_unique<ClassInfo>(std::move(name), std::type_index(typeid(T)));
        info->factory_ = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        info->hooks_ = detail::hooks_of<T>();
        Binder<T> binder(*info);
        T::bind(binder);
        insert(std::move(info));
    }

    const ClassInfo* find(std::string_view name) const;
    const ClassInfo* find(std::type_index type) const;
    template <class T>
    const ClassInfo& info() const {
        const ClassInfo* found = find(std::type_index(typeid(T)));
        if (found == nullptr) throw std::logic_error(std::string("component class not registered: ") + typeid(T).name());
        return *found;
    }
    // In name order.
    std::vector<const ClassInfo*> all() const;

private:
    void insert(std::unique_ptr<ClassInfo> info);

    std::map<std::string, std::unique_ptr<ClassInfo>, std::less<>> by_name_;
    std::unordered_map<std::type_index, const ClassInfo*> by_type_;
};

}  // namespace engine
