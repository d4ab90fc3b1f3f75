/*
 * Declares, for each field type, a codec that reads it from content and shows it, and the
 * machinery that treats them alike. FieldCompiler is the uniform entry: it asks whether a codec
 * names a Compiled type, and then forwards to compile and apply, or else to read and a plain copy.
 * Lists use it for their elements, so lists of references and lists of lists work without further
 * code. Compiled forms hold indices instead of object pointers, so one compiled file can serve
 * many instances, each apply being given that instance's objects.
 */
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/assets/Template.h"
#include "engine/binding/ContentNode.h"
#include "engine/binding/EventList.h"
#include "engine/binding/FieldContext.h"
#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Color.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

namespace engine {

// How one field type is read from content and shown by `outrider inspect`.
// Every type a component may expose to the designer has a codec here.
//
// A codec of a plain value has `read`, which turns a node into the value.
// A codec whose value points into the file (an object, a component) has
// `compile`, which resolves the node against the file once, and `apply`,
// which sets the value in one instance of it.
template <class V, class Enable = void>
struct FieldCodec;

std::string show_number(double value);
std::string show_text(const std::string& value);

// The scalar forms the content accepts; nothing when the text is not one.
std::optional<bool> parse_bool(std::string_view text) noexcept;
// A leading plus is accepted; text that overflows 64 bits gives nothing.
std::optional<std::int64_t> parse_integer(std::string_view text) noexcept;
// Can return infinity or nan, so test the result before storing it in a field.
std::optional<double> parse_number(std::string_view text) noexcept;

// [r, g, b] or [r, g, b, a] of finite numbers from 0 (alpha 1 when left
// out); nothing when the node is not one.
std::optional<Color> parse_color(const ContentNode& node);

// "one of keypad, accelerometer", for messages.
std::string one_of(std::span<const std::string_view> names);

template <>
struct FieldCodec<bool> {
    // In each codec type completes the word expected in a failure message, and a list codec puts
    // it in its own message, so it must read as a noun phrase.
    static constexpr const char* type = "a bool";
    static bool read(const ContentNode& node, FieldContext& context);
    static std::string show(bool value) { return value ? "true" : "false"; }
};

template <>
struct FieldCodec<std::int32_t> {
    static constexpr const char* type = "a 32-bit integer";
    static std::int32_t read(const ContentNode& node, FieldContext& context);
    static std::string show(std::int32_t value) { return std::to_string(value); }
};

template <>
struct FieldCodec<float> {
    static constexpr const char* type = "a finite number within the float range";
    static float read(const ContentNode& node, FieldContext& context);
    static std::string show(float value) { return show_number(value); }
};

template <>
struct FieldCodec<std::string> {
    static constexpr const char* type = "a string";
    static std::string read(const ContentNode& node, FieldContext& context);
    static std::string show(const std::string& value) { return show_text(value); }
};

template <>
struct FieldCodec<Vec3> {
    static constexpr const char* type = "a vector [x, y, z]";
    static Vec3 read(const ContentNode& node, FieldContext& context);
    static std::string show(const Vec3& v);
};

// A vector that content may leave unset with null.
template <>
struct FieldCodec<std::optional<Vec3>> {
    static constexpr const char* type = "a vector [x, y, z] or null";
    static std::optional<Vec3> read(const ContentNode& node, FieldContext& context) {
        // Null has to be caught first, because the vector codec would refuse it as not being a
        // list.
        if (node.is_null()) return std::nullopt;
        return FieldCodec<Vec3>::read(node, context);
    }
    static std::string show(const std::optional<Vec3>& v) { return v ? FieldCodec<Vec3>::show(*v) : "null"; }
};

template <>
struct FieldCodec<Vec2> {
    static constexpr const char* type = "a vector [x, y]";
    static Vec2 read(const ContentNode& node, FieldContext& context);
    static std::string show(const Vec2& v);
};

// show writes four channels even when the content gave three, so the default alpha becomes
// visible.
template <>
struct FieldCodec<Color> {
    static constexpr const char* type = "a colour [r, g, b] or [r, g, b, a] of numbers from 0";
    static Color read(const ContentNode& node, FieldContext& context);
    static std::string show(const Color& c);
};

// Rotations are written as Euler angles in degrees.
template <>
struct FieldCodec<Quat> {
    static constexpr const char* type = "Euler angles [x, y, z]";
    static Quat read(const ContentNode& node, FieldContext& context) {
        return Quat::from_euler(FieldCodec<Vec3>::read(node, context));
    }
    // Goes back through Euler angles. As several sets of angles describe one rotation, the numbers
    // shown can differ from those written.
    static std::string show(const Quat& q) { return FieldCodec<Vec3>::show(q.euler()); }
};

// Covers every enum that meets NamedEnum, using its table of names for both directions. A failure
// lists the accepted names, which says more than type does; type serves for lists of such enums.
template <NamedEnum E>
struct FieldCodec<E> {
    static constexpr const char* type = "a name";
    static E read(const ContentNode& node, FieldContext& context) {
        constexpr auto names = enum_names(E{});
        if (node.is_scalar())
            if (const auto value = enum_from_name<E>(node.text)) return *value;
        context.fail(node, one_of(names));
    }
    static std::string show(E value) { return std::string(to_string(value)); }
};

// An object of the same file, by path; empty for null.
struct ObjectSlot {
    // Optional because 0 is a valid index and cannot stand for null.
    std::optional<std::size_t> index;
    // The same slot gives a different pointer for each instance. The index is not checked against
    // the span, so objects must belong to an instance of the file the slot was compiled from.
    SceneObject* in(InstanceObjects objects) const { return index ? objects[*index] : nullptr; }
};
ObjectSlot compile_object_path(const ContentNode& node, FieldContext& context, const char* type);

template <>
struct FieldCodec<Ref<SceneObject>> {
    static constexpr const char* type = "an object path";
    using Compiled = ObjectSlot;
    static Compiled compile(const ContentNode& node, FieldContext& context) {
        return compile_object_path(node, context, type);
    }
    static void apply(Ref<SceneObject>& out, const Compiled& slot, InstanceObjects objects) { out = slot.in(objects); }
    static std::string show(const Ref<SceneObject>& ref) { return ref ? ref->path() : "null"; }
};

// A reference to a component is written as the path of its object. compile checks that the object
// has such a component but keeps only the index; apply then fetches the component from the
// instance's own object.
template <class C>
struct FieldCodec<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static constexpr const char* type = "the path of an object with the component";
    using Compiled = ObjectSlot;
    static Compiled compile(const ContentNode& node, FieldContext& context) {
        const ObjectSlot slot = compile_object_path(node, context, type);
        const ComponentClass* wanted = context.find_class(typeid(C));
        // If C is not a known class, wanted is null and any path fails with the word matching in
        // place of the class name. The slot is tested first, so null passes whatever the class.
        if (slot.index && (wanted == nullptr || !context.object_has(*slot.index, *wanted)))
            context.fail(node, std::string("the path of an object with a ") +
                                   (wanted != nullptr ? wanted->name() : std::string("matching")) + " component");
        return slot;
    }
    static void apply(Ref<C>& out, const Compiled& slot, InstanceObjects objects) {
        SceneObject* target = slot.in(objects);
        // A null target must not be dereferenced, so an empty slot gives a null reference.
        out = target != nullptr ? target->template get_component<C>() : nullptr;
    }
    static std::string show(const Ref<C>& ref) { return ref ? ref->object().path() : "null"; }
};

// Templates and the assets below are not part of an instance, so these codecs have read and no
// compile: the pointer is looked up once and the same one is copied into every instance. The field
// does not own what it points to.
template <>
struct FieldCodec<const Template*> {
    static constexpr const char* type = "the path of a template under templates/";
    static const Template* read(const ContentNode& node, FieldContext& context);
    static std::string show(const Template* value) { return value ? value->path : "null"; }
};

template <>
struct FieldCodec<const AudioClip*> {
    static constexpr const char* type = "the name of an audio clip in assets.yaml";
    static const AudioClip* read(const ContentNode& node, FieldContext& context);
    static std::string show(const AudioClip* value) { return value ? value->name : "null"; }
};
template <>
struct FieldCodec<const Sprite*> {
    static constexpr const char* type = "the name of a sprite in assets.yaml";
    static const Sprite* read(const ContentNode& node, FieldContext& context);
    static std::string show(const Sprite* value) { return value ? value->name : "null"; }
};
template <>
struct FieldCodec<const Texture*> {
    static constexpr const char* type = "the name of a texture in assets.yaml";
    static const Texture* read(const ContentNode& node, FieldContext& context);
    static std::string show(const Texture* value) { return value ? value->name : "null"; }
};
template <>
struct FieldCodec<const Material*> {
    static constexpr const char* type = "the name of a material in assets.yaml";
    static const Material* read(const ContentNode& node, FieldContext& context);
    static std::string show(const Material* value) { return value ? value->name : "null"; }
};

// One call of an event list as compiled: its target and argument resolved
// against the file, to be bound to each instance.
struct CompiledEventCall {
    // Empty when finds_target is set, otherwise always holding an index.
    ObjectSlot target;
    // Set when the content gave no target; apply then leaves the call's target unset and passes
    // the flag on.
    bool finds_target = false;
    const ComponentClass* component = nullptr;  // null for SceneObject.set_active
    // Null together with component for SceneObject.set_active, so test it before use.
    const Method* method = nullptr;
    // A written argument of any kind but object; it stays empty when object_arg or the event's
    // value is used.
    MethodArg arg;
    ObjectSlot object_arg;  // an object argument, by its place in the file
    // Set when no arg was written and the call can take one. It rules out both arg and object_arg.
    bool passes_event_value = false;
};

template <>
struct FieldCodec<EventList> {
    static constexpr const char* type = "a list of calls [{ target: /Path, call: Class.Method, arg: … }]";
    using Compiled = std::vector<CompiledEventCall>;
    static Compiled compile(const ContentNode& node, FieldContext& context);
    static void apply(EventList& out, const Compiled& calls, InstanceObjects objects);
    static std::string show(const EventList& list);
};

// Compiles any field type the same way: plain values are read once and
// copied into every instance.
template <class V, bool = requires { typename FieldCodec<V>::Compiled; }
> struct CompiledOf { using type = V; };
// Chosen when the codec names a Compiled type. A separate specialization is needed because merely
// naming that type for a plain codec would not compile.
template <class V>
struct CompiledOf<V, true> {
    using type = typename FieldCodec<V>::Compiled;
};

// For float, Compiled is float itself, compile calls read and apply assigns. For a reference to an
// object, Compiled is ObjectSlot and both steps go to the codec.
template <class V>
struct FieldCompiler {
    static constexpr bool resolves = requires { typename FieldCodec<V>::Compiled; };
    using Compiled = typename CompiledOf<V>::type;
    static Compiled compile(const ContentNode& node, FieldContext& context) {
        // if constexpr drops the branch not taken, so a codec need not have both compile and read.
        if constexpr (resolves)
            return FieldCodec<V>::compile(node, context);
        else
            return FieldCodec<V>::read(node, context);
    }
    static void apply(V& out, const Compiled& compiled, InstanceObjects objects) {
        if constexpr (resolves)
            FieldCodec<V>::apply(out, compiled, objects);
        else
            out = compiled;
    }
};

// A list has a Compiled type whatever its elements are, so it always takes the two-step way, and a
// list of lists nests by itself. One bad element fails the whole list.
template <class V>
struct FieldCodec<std::vector<V>> {
    static constexpr const char* type = "a list";
    using Compiled = std::vector<typename FieldCompiler<V>::Compiled>;
    static Compiled compile(const ContentNode& node, FieldContext& context) {
        // Names the element type too, for example: a list (each a 32-bit integer).
        if (!node.is_list()) context.fail(node, std::string("a list (each ") + FieldCodec<V>::type + ")");
        Compiled items;
        items.reserve(node.size());
        for (const ContentNode& item : node.items) items.push_back(FieldCompiler<V>::compile(item, context));
        return items;
    }
    static void apply(std::vector<V>& out, const Compiled& items, InstanceObjects objects) {
        // Clearing before the resize makes every element start from its default, so nothing of the
        // earlier contents is left when a list is applied again.
        out.clear();
        out.resize(items.size());
        for (std::size_t i = 0; i < items.size(); ++i) FieldCompiler<V>::apply(out[i], items[i], objects);
    }
    static std::string show(const std::vector<V>& values) {
        std::string text = "[";
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i > 0) text += ", ";
            text += FieldCodec<V>::show(values[i]);
        }
        return text + "]";
    }
};

}  // namespace engine
