#pragma once

#include <string>
#include <type_traits>

#include "engine/binding/ClassInfo.h"
#include "engine/binding/FieldCodec.h"

namespace engine {

// Registers one component class's own fields and methods by name, each with
// a line for `outrider describe` (what it means, its unit); those of the
// classes it derives from are inherited:
//
//     void ScoreManager::bind(engine::Binder<ScoreManager>& b) {
//         b.purpose("The commando coin balance of the current scene, stored between scenes");
//         b.field("scoreText", &ScoreManager::scoreText, "the Text that shows the coins").required();
//         b.method("UpdateScore", &ScoreManager::UpdateScore, "shows the coins and stores them");
//     }
//
// A class with nothing of its own to bind declares no bind.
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
    // What the class is for, in one line.
    void purpose(const char* text) { info_.purpose_ = text; }

    template <class V, class Owner>
    FieldOptions field(const char* name, V Owner::*member, const char* doc = "") {
        static_assert(std::is_base_of_v<Owner, T>, "a field of the class or of a class it derives from");
        using Compiler = FieldCompiler<V>;
        FieldInfo field;
        field.name = name;
        field.type = FieldCodec<V>::type;
        field.doc = doc;
        field.compile = [member, name](const ContentNode& node, FieldContext& context) -> FieldSetter {
            return [member, name, compiled = Compiler::compile(node, context)](Component& component,
                                                                               InstanceObjects objects) {
                V& slot = static_cast<T&>(component).*member;
                Compiler::apply(slot, compiled, objects);
                if constexpr (requires { slot.set_label(name); }) slot.set_label(name);
            };
        };
        field.show = [member](const Component& component) {
            return FieldCodec<V>::show(static_cast<const T&>(component).*member);
        };
        info_.fields_.push_back(std::move(field));
        return FieldOptions(info_.fields_.back());
    }

    class MethodOptions {
    public:
        explicit MethodOptions(Method& method) : method_(method) {}
        // The text argument names a scene: `outrider check` and the content
        // loader refuse a call whose argument is not in build.yaml.
        MethodOptions& names_scene() {
            method_.names_scene = true;
            return *this;
        }

    private:
        Method& method_;
    };

    template <class Owner>
    MethodOptions method(const char* name, void (Owner::*fn)(), const char* doc = "") {
        return add(name, doc, ArgKind::none, [fn](Component& c, const MethodArg&) { (static_cast<T&>(c).*fn)(); });
    }
    template <class Owner>
    MethodOptions method(const char* name, void (Owner::*fn)(int), const char* doc = "") {
        return add(name, doc, ArgKind::integer,
                   [fn](Component& c, const MethodArg& a) { (static_cast<T&>(c).*fn)(a.as_int()); });
    }
    template <class Owner>
    MethodOptions method(const char* name, void (Owner::*fn)(float), const char* doc = "") {
        return add(name, doc, ArgKind::real,
                   [fn](Component& c, const MethodArg& a) { (static_cast<T&>(c).*fn)(a.as_float()); });
    }
    template <class Owner>
    MethodOptions method(const char* name, void (Owner::*fn)(bool), const char* doc = "") {
        return add(name, doc, ArgKind::boolean,
                   [fn](Component& c, const MethodArg& a) { (static_cast<T&>(c).*fn)(a.as_bool()); });
    }
    template <class Owner>
    MethodOptions method(const char* name, void (Owner::*fn)(std::string), const char* doc = "") {
        return add(name, doc, ArgKind::text,
                   [fn](Component& c, const MethodArg& a) { (static_cast<T&>(c).*fn)(a.as_string()); });
    }
    template <class Owner>
    MethodOptions method(const char* name, void (Owner::*fn)(const std::string&), const char* doc = "") {
        return add(name, doc, ArgKind::text,
                   [fn](Component& c, const MethodArg& a) { (static_cast<T&>(c).*fn)(a.as_string()); });
    }
    template <class Owner>
    MethodOptions method(const char* name, void (Owner::*fn)(SceneObject*), const char* doc = "") {
        return add(name, doc, ArgKind::object,
                   [fn](Component& c, const MethodArg& a) { (static_cast<T&>(c).*fn)(a.as_object()); });
    }

    // Lower orders run first within each step of the frame; a catalogue that
    // others read in their awake must awake first. Derived classes inherit it.
    void execution_order(int order) { info_.execution_order_ = order; }

private:
    MethodOptions add(const char* name, const char* doc, ArgKind arg, MethodCall call) {
        info_.methods_.push_back(Method{name, arg, std::move(call), false, doc});
        return MethodOptions(info_.methods_.back());
    }

    ClassInfo& info_;
};

}  // namespace engine
