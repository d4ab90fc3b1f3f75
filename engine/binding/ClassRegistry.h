#pragma once

#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/binding/Binder.h"
#include "engine/binding/ClassInfo.h"
#include "engine/core/ClassCatalog.h"
#include "engine/core/Component.h"
#include "engine/memory/Owned.h"

namespace engine {

// The component classes the content may name. Filled once at start-up by
// naming each class once, `registry.add<ScoreManager>()`; the class says its
// name and base with ENGINE_COMPONENT, and binds its own fields and methods
// with `static void bind(Binder<T>&)` if it has any. A base class that is
// not registered yet is registered first.
class ClassRegistry final : public ClassCatalog {
public:
    template <class T>
    const ClassInfo& add() {
        static_assert(std::is_base_of_v<Component, T>, "only components are registered");
        static_assert(std::is_same_v<typename T::Self, T>, "the class must declare ENGINE_COMPONENT(Class, Base)");
        const ClassInfo* parent = nullptr;
        if constexpr (!std::is_same_v<typename T::Base, Component>) parent = &ensure<typename T::Base>();
        auto info = make_owned<ClassInfo>(std::in_place_type<T>, parent);
        if constexpr (requires { &T::bind; }) {
            if constexpr (std::is_same_v<decltype(&T::bind), void (*)(Binder<T>&)>) {
                Binder<T> binder(*info);
                T::bind(binder);
            }
        }
        return insert(std::move(info));
    }

    const ClassInfo* find(std::string_view name) const;
    const ClassInfo* find(std::type_index type) const override;
    template <class T>
    const ClassInfo& info() const {
        const ClassInfo* found = find(std::type_index(typeid(T)));
        if (found == nullptr)
            throw std::logic_error(std::string("component class not registered: ") + typeid(T).name());
        return *found;
    }
    // In name order.
    std::vector<const ClassInfo*> all() const;
    // The registered name nearest to `name`, for "did you mean" hints; empty if none is close.
    std::string nearest(std::string_view name) const;

private:
    template <class T>
    const ClassInfo& ensure() {
        if (const ClassInfo* found = find(std::type_index(typeid(T)))) return *found;
        return add<T>();
    }
    const ClassInfo& insert(Owned<ClassInfo> info);

    std::map<std::string, Owned<ClassInfo>, std::less<>> by_name_;
    std::unordered_map<std::type_index, const ClassInfo*> by_type_;
};

}  // namespace engine
