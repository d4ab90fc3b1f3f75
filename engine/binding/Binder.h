#pragma once

#include <string>
#include <type_traits>

#include "engine/binding/ClassInfo.h"
#include "engine/binding/FieldCodec.h"

namespace engine {

namespace detail {

// A hook counts as overridden when naming it through T does not land on
// Component's own definition.
template <class T>
constexpr std::uint32_t hooks_of() {
    std::uint32_t hooks = 0;
    if (!std::is_same_v<decltype(&T::update), void (Component::*)()>) hooks |= hook_update;
    if (!std::is_same_v<decltype(&T::fixed_update), void (Component::*)()>) hooks |= hook_fixed_update;
    if (!std::is_same_v<decltype(&T::late_update), void (Component::*)()>) hooks |= hook_late_update;
    return hooks;
}

}  // namespace detail

// Registers one component class's fields and methods by name:
//
//     void ScoreManager::bind(engine::Binder<ScoreManager>& b) {
//         b.field("scoreText", &ScoreManager::scoreText).required();
//         b.method("UpdateScore", &ScoreManager::UpdateScore);
//     }
template <class T>
class Binder {
public:
    explicit Binder(ClassInfo& info) : info_(info) {}

    class FieldOptions {
    public:
        explicit FieldOptions(FieldInfo& field) : field_(field) {}
        // The content loader rejects an object that leaves this field unset.
        FieldOptions& required() {
            field_.required = true;
            return *this;
        }

    private:
        FieldInfo& field_;
    };

    // `name` must outlive the program (a string literal): references keep it
    // as their label for missing-reference messages.
    template <class V>
    FieldOptions field(const char* name, V T::*member) {
        FieldInfo field;
        field.name = name;
        field.type = FieldCodec<V>::type;
        field.read = [member, name](Component& component, const YAML::Node& node, ContentContext& context) {
            V& slot = static_cast<T&>(component).*member;
            FieldCodec<V>::read(slot, node, context);
            if constexpr (requires { slot.set_label(name); }) slot.set_label(name);
        };
        field.show = [member](const Component& component) {
            return FieldCodec<V>::show(static_cast<const T&>(component).*member);
        };
        info_.fields_.push_back(std::move(field));
        return FieldOptions(info_.fields_.back());
    }

    void method(const char* name, void (T::*fn)()) {
        add(name, ArgKind::none, [fn](Component& c, const MethodArg&) { (static_cast<T&>(c).*fn)(); });
    }
    void method(const char* name, void (T::*fn)(int)) {
        add(name, ArgKind::integer, [fn](Component& c, const MethodArg& a) { (static_cast<T&>(c).*fn)(a.as_int()); });
    }
    void method(const char* name, void (T::*fn)(float)) {
        add(name, ArgKind::real, [fn](Component& c, const MethodArg& a) { (static_cast<T&>(c).*fn)(a.as_float()); });
    }
    void method(const char* name, void (T::*fn)(bool)) {
        add(name, ArgKind::boolean, [fn](Component& c, const MethodArg& a) { (static_cast<T&>(c).*fn)(a.as_bool()); });
    }
    void method(const char* name, void (T::*fn)(std::string)) {
        add(name, ArgKind::text, [fn](Component& c, const MethodArg& a) { (static_cast<T&>(c).*fn)(a.as_string()); });
    }
    void method(const char* name, void (T::*fn)(const std::string&)) {
        add(name, ArgKind::text, [fn](Component& c, const MethodArg& a) { (static_cast<T&>(c).*fn)(a.as_string()); });
    }
    void method(const char* name, void (T::*fn)(SceneObject*)) {
        add(name, ArgKind::object, [fn](Component& c, const MethodArg& a) { (static_cast<T&>(c).*fn)(a.as_object()); });
    }

    // Lower orders run first within each step of the frame; a catalogue that
    // others read in their awake must awake first.
    void execution_order(int order) { info_.execution_order_ = order; }

private:
    void add(const char* name, ArgKind arg, std::function<void(Component&, const MethodArg&)> call) {
        info_.methods_.push_back(MethodInfo{name, arg, std::move(call)});
    }

    ClassInfo& info_;
};

}  // namespace engine
