/*
 * Turns content nodes into field values and field values back into text. A read checks the node's
 * kind and range first, and context.fail() does not return, so the code after a check relies on it
 * having passed. References to objects take two stages: compiling turns a path into an index
 * within the file, once, and applying looks that index up among the objects of one instance. Event
 * lists work the same way, with class, method, argument and scene names checked while compiling so
 * that apply() only copies and resolves.
 */
#include "engine/binding/FieldCodec.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/binding/ClassRegistry.h"
#include "engine/binding/NearestName.h"
#include "engine/trace/TraceWriters.h"

namespace engine {

// Narrowing to float first gives the shortest text that reads back as the same float: 0.1f held in
// a double shows as 0.1, not 0.10000000149011612.
std::string show_number(double value) {
    // Rotation arithmetic yields -0 where the designer wrote 0.
    if (value == 0.0) value = 0.0;
    // The shortest form of a float needs about 15 characters at most, so the conversion cannot run
    // out of room and its error code is not looked at.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value));
    return std::string(buffer, result.ptr);
}

std::string show_text(const std::string& value) {
    std::string quoted;
    append_json_string(quoted, value);
    return quoted;
}

std::string one_of(std::span<const std::string_view> names) {
    std::string text = "one of ";
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) text += ", ";
        text += names[i];
    }
    return text;
}

// The spellings YAML gives booleans.
std::optional<bool> parse_bool(std::string_view text) noexcept {
    static constexpr std::string_view yes[] = {"true", "True", "TRUE", "yes", "Yes", "YES", "on", "On", "ON", "y", "Y"};
    static constexpr std::string_view no[] = {"false", "False", "FALSE", "no", "No", "NO",
                                              "off",   "Off",   "OFF",   "n",  "N"};
    for (std::string_view word : yes)
        if (text == word) return true;
    for (std::string_view word : no)
        if (text == word) return false;
    return std::nullopt;
}

std::optional<std::int64_t> parse_integer(std::string_view text) noexcept {
    // from_chars accepts a minus sign but not a plus, so "+5" has its sign removed here.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Requiring the end of the text refuses a number with something after it: "12px" stops at the
    // p and "1.5" at the dot, and neither is an integer.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// from_chars also accepts "inf" and "nan", so a result is not necessarily finite; callers must
// check that and the range.
std::optional<double> parse_number(std::string_view text) noexcept {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

bool FieldCodec<bool>::read(const ContentNode& node, FieldContext& context) {
    if (node.is_scalar())
        if (const auto value = parse_bool(node.text)) return *value;
    context.fail(node, type);
}

std::int32_t FieldCodec<std::int32_t>::read(const ContentNode& node, FieldContext& context) {
    // Parsing in 64 bits first lets 3000000000 be read and then refused by the range check, rather
    // than being cut to 32 bits by the cast.
    if (node.is_scalar())
        if (const auto value = parse_integer(node.text); value && *value >= std::numeric_limits<std::int32_t>::min() &&
                                                         *value <= std::numeric_limits<std::int32_t>::max())
            return static_cast<std::int32_t>(*value);
    context.fail(node, std::string(type) + (node.is_scalar() ? ", got '" + node.text + "'" : ""));
}

float FieldCodec<float>::read(const ContentNode& node, FieldContext& context) {
    // The range is checked before the cast, since converting a double beyond float's range is
    // undefined: 1e39 is refused here, as are infinity and NaN.
    if (node.is_scalar())
        if (const auto value = parse_number(node.text);
            value && std::isfinite(*value) && std::abs(*value) <= std::numeric_limits<float>::max())
            return static_cast<float>(*value);
    context.fail(node, std::string(type) + (node.is_scalar() ? ", got '" + node.text + "'" : ""));
}

std::string FieldCodec<std::string>::read(const ContentNode& node, FieldContext& context) {
    // The scalar's text is taken as it stands, so 007 stays "007". A null node is not a scalar and
    // is refused.
    if (!node.is_scalar()) context.fail(node, type);
    return node.text;
}

Vec3 FieldCodec<Vec3>::read(const ContentNode& node, FieldContext& context) {
    // The exact size is what makes the three index accesses below valid.
    if (!node.is_list() || node.size() != 3) context.fail(node, type);
    return Vec3{FieldCodec<float>::read(node.items[0], context), FieldCodec<float>::read(node.items[1], context),
                FieldCodec<float>::read(node.items[2], context)};
}

std::string FieldCodec<Vec3>::show(const Vec3& v) {
    return "[" + show_number(v.x) + ", " + show_number(v.y) + ", " + show_number(v.z) + "]";
}

// Returns nothing instead of failing, so that it can be used without a FieldContext; the codec
// below turns that into an error.
std::optional<Color> parse_color(const ContentNode& node) {
    if (!node.is_list() || node.size() < 3 || node.size() > 4) return std::nullopt;
    // Alpha keeps its 1 when only three channels are given: [1, 0.5, 0] becomes 1, 0.5, 0, 1.
    float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (std::size_t i = 0; i < node.size(); ++i) {
        const ContentNode& item = node.items[i];
        const auto value = item.is_scalar() ? parse_number(item.text) : std::nullopt;
        // Written as !(value >= 0) so that NaN, for which comparisons are false, is refused along
        // with negatives. Values above 1 are accepted, up to the largest float.
        if (!value || !(*value >= 0.0) || *value > std::numeric_limits<float>::max()) return std::nullopt;
        channels[i] = static_cast<float>(*value);
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

Color FieldCodec<Color>::read(const ContentNode& node, FieldContext& context) {
    if (const auto color = parse_color(node)) return *color;
    context.fail(node, type);
}

std::string FieldCodec<Color>::show(const Color& c) {
    return "[" + show_number(c.r) + ", " + show_number(c.g) + ", " + show_number(c.b) + ", " + show_number(c.a) + "]";
}

Vec2 FieldCodec<Vec2>::read(const ContentNode& node, FieldContext& context) {
    if (!node.is_list() || node.size() != 2) context.fail(node, type);
    return Vec2{FieldCodec<float>::read(node.items[0], context), FieldCodec<float>::read(node.items[1], context)};
}

std::string FieldCodec<Vec2>::show(const Vec2& v) { return "[" + show_number(v.x) + ", " + show_number(v.y) + "]"; }

// Null gives an empty slot, a reference to nothing, while a path that names no object in the file
// is an error. The slot holds an index, not a pointer, because the objects differ from one
// instance to the next.
ObjectSlot compile_object_path(const ContentNode& node, FieldContext& context, const char* type) {
    if (node.is_null()) return {};
    if (!node.is_scalar()) context.fail(node, type);
    const auto index = context.object_index(node.text);
    if (!index) context.fail(node, "the path of an object in this file, got '" + node.text + "'");
    return {index};
}

const Template* FieldCodec<const Template*>::read(const ContentNode& node, FieldContext& context) {
    // An explicit null means no template; a name that is not found is an error, not null.
    if (node.is_null()) return nullptr;
    if (!node.is_scalar()) context.fail(node, type);
    const Template* found = context.find_template(node.text);
    if (found == nullptr) context.fail(node, std::string(type) + ", got '" + node.text + "'");
    return found;
}

namespace {

// The member pointer picks the table to search, and `type` words the error. The result points into
// the Assets tables, so the assets must outlive the fields that refer to them.
template <class A>
const A* read_asset(const ContentNode& node, FieldContext& context, const char* type,
                    const A* (Assets::*find)(std::string_view) const) {
    if (node.is_null()) return nullptr;
    if (!node.is_scalar()) context.fail(node, type);
    const A* found = (context.assets().*find)(node.text);
    if (found == nullptr) context.fail(node, std::string(type) + ", got '" + node.text + "'");
    return found;
}

}  // namespace

const AudioClip* FieldCodec<const AudioClip*>::read(const ContentNode& node, FieldContext& context) {
    return read_asset(node, context, type, &Assets::audio);
}
const Sprite* FieldCodec<const Sprite*>::read(const ContentNode& node, FieldContext& context) {
    return read_asset(node, context, type, &Assets::sprite);
}
const Texture* FieldCodec<const Texture*>::read(const ContentNode& node, FieldContext& context) {
    return read_asset(node, context, type, &Assets::texture);
}
const Material* FieldCodec<const Material*>::read(const ContentNode& node, FieldContext& context) {
    return read_asset(node, context, type, &Assets::material);
}

namespace {

MethodArg read_arg(ArgKind kind, const ContentNode& node, FieldContext& context) {
    switch (kind) {
        case ArgKind::none:
            // No break is needed, as fail() does not return and so cannot fall through to the
            // integer case.
            context.fail(node, "no arg: the method takes nothing");
        case ArgKind::integer:
            return FieldCodec<std::int32_t>::read(node, context);
        case ArgKind::real:
            return FieldCodec<float>::read(node, context);
        case ArgKind::boolean:
            return FieldCodec<bool>::read(node, context);
        case ArgKind::text:
            return FieldCodec<std::string>::read(node, context);
        case ArgKind::object:
            // compile_call() handles object arguments before it calls this, since they need a slot
            // rather than a finished value.
            return MethodArg{};  // resolved per instance
    }
    return {};
}

// Compiles one entry, settling the target first, then the method, then the argument, since the
// later checks use what the earlier ones found.
CompiledEventCall compile_call(const ContentNode& node, FieldContext& context) {
    using Codec = FieldCodec<EventList>;
    if (!node.is_map()) context.fail(node, Codec::type);
    // Refusing unknown keys matters because a misspelt "arg" would otherwise turn the call into
    // one that passes the event's value.
    for (const ContentNode& key : node.keys)
        if (key.text != "target" && key.text != "call" && key.text != "arg")
            context.fail(key, "one of target, call, arg");
    const ContentNode* target = node.find("target");
    const ContentNode* call = node.find("call");
    if (call == nullptr || !call->is_scalar()) context.fail(node, "a call: Class.Method");
    const ContentNode* arg = node.find("arg");

    CompiledEventCall result;
    const std::string& text = call->text;
    // Leaving the target out asks for a search by class at each call. Writing `target: null` is
    // not the same: it compiles to an empty slot and is refused below.
    result.finds_target = target == nullptr;
    if (target != nullptr) {
        result.target = compile_object_path(*target, context, FieldCodec<Ref<SceneObject>>::type);
        if (!result.target.index) context.fail(*target, "a target: /Path");
    } else if (text == EventCall::scene_object_set_active) {
        // Without a target the object is found through the component class, and set_active names
        // none.
        context.fail(node, "a target: /Path for SceneObject.set_active");
    }
    if (text == EventCall::scene_object_set_active) {
        if (arg != nullptr)
            result.arg = read_arg(ArgKind::boolean, *arg, context);
        else
            result.passes_event_value = true;
        // Component and method stay null here, which is how the rest of the code recognises
        // set_active; apply() tests the method before reading its argument kind.
        return result;
    }
    // The first dot splits the name, so "A.B.C" means class A and method "B.C".
    const auto dot = text.find('.');
    if (dot == std::string::npos) context.fail(*call, "Class.Method");
    const std::string class_name = text.substr(0, dot);
    const ClassInfo* component = context.classes().find(class_name);
    if (component == nullptr) {
        const std::string nearest = context.classes().nearest(class_name);
        context.fail(*call, "a registered component class before the dot, or SceneObject.set_active, got '" +
                                class_name + "'" + (nearest.empty() ? "" : " (did you mean " + nearest + "?)"));
    }
    result.component = component;
    const std::string method_name = text.substr(dot + 1);
    result.method = component->find_method(method_name);
    if (result.method == nullptr) {
        std::vector<std::string> bound;
        for (const Method* method : component->methods()) bound.push_back(method->name);
        const std::string nearest = nearest_name(method_name, bound);
        context.fail(*call, "a method bound by " + component->name() + ", got '" + method_name + "'" +
                                (nearest.empty() ? "" : " (did you mean " + nearest + "?)"));
    }
    // Only a given target can be checked now; one found by class is not known until the call runs.
    // The index is present, as an empty slot was refused above.
    if (!result.finds_target && !context.object_has(*result.target.index, *component))
        context.fail(*target, "an object with a " + component->name() + " component");
    if (arg == nullptr) {
        // Without an arg, a method that takes a value waits for the event's, and one that takes
        // nothing is called with nothing.
        result.passes_event_value = result.method->arg != ArgKind::none;
    } else if (result.method->arg == ArgKind::object) {
        // A null node is allowed here, unlike for the target, and passes a null object.
        result.object_arg = compile_object_path(*arg, context, FieldCodec<Ref<SceneObject>>::type);
    } else {
        result.arg = read_arg(result.method->arg, *arg, context);
        // A wrong scene name is reported while the content compiles, not when the button is
        // pressed.
        if (result.method->names_scene && !context.has_scene(result.arg.as_string()))
            context.fail(*arg, "the name of a scene in build.yaml, got '" + result.arg.as_string() + "'");
    }
    return result;
}

}  // namespace

// Keeps the entries in file order. One bad entry fails the whole field, since compile_call() does
// not return from an error.
FieldCodec<EventList>::Compiled FieldCodec<EventList>::compile(const ContentNode& node, FieldContext& context) {
    if (!node.is_list()) context.fail(node, type);
    Compiled calls;
    calls.reserve(node.size());
    for (const ContentNode& entry : node.items) calls.push_back(compile_call(entry, context));
    return calls;
}

void FieldCodec<EventList>::apply(EventList& out, const Compiled& calls, InstanceObjects objects) {
    // Applying replaces the list, so setting up the same component again does not double its
    // calls.
    out.clear();
    for (const CompiledEventCall& compiled : calls) {
        EventCall call;
        if (!compiled.finds_target) call.target = compiled.target.in(objects);
        call.finds_target = compiled.finds_target;
        call.component = compiled.component;
        call.method = compiled.method;
        // The object argument is looked up per instance, but only when the content gave one. For
        // set_active the method is null, and for a call that passes the event's value the stored
        // argument stays empty, so both take compiled.arg.
        call.arg = compiled.method != nullptr && compiled.method->arg == ArgKind::object && !compiled.passes_event_value
                       ? MethodArg(compiled.object_arg.in(objects))
                       : compiled.arg;
        call.passes_event_value = compiled.passes_event_value;
        out.add(std::move(call));
    }
}

namespace {

std::string show_arg(const MethodArg& arg) {
    switch (arg.kind()) {
        case ArgKind::none:
            return "null";
        case ArgKind::integer:
            return std::to_string(arg.as_int());
        case ArgKind::real:
            return show_number(arg.as_float());
        case ArgKind::boolean:
            return arg.as_bool() ? "true" : "false";
        case ArgKind::text:
            return show_text(arg.as_string());
        case ArgKind::object:
            return arg.as_object() != nullptr ? arg.as_object()->path() : "null";
    }
    return "null";
}

}  // namespace

// Writes the calls in a form close to the content's own, such as [{target: /Menu, call:
// MenuManager.LoadScene, arg: "MiddleEast"}].
std::string FieldCodec<EventList>::show(const EventList& list) {
    std::string text = "[";
    bool first = true;
    for (const EventCall& call : list.calls()) {
        if (!first) text += ", ";
        first = false;
        // A call that finds its target by class shows no target at all, while a target that refers
        // to no object shows as null.
        text +=
            call.finds_target ? std::string("{") : "{target: " + (call.target ? call.target->path() : "null") + ", ";
        text += "call: " + call.label();
        // The argument is left out when the event supplies it or the method takes none, so a shown
        // arg is one fixed by the content.
        if (!call.passes_event_value && call.arg.kind() != ArgKind::none) text += ", arg: " + show_arg(call.arg);
        text += "}";
    }
    return text + "]";
}

}  // namespace engine
