#include "engine/binding/FieldCodec.h"

#include <charconv>

#include "engine/binding/ClassRegistry.h"
#include "engine/trace/TraceWriters.h"

namespace engine {

std::string show_number(double value) {
    // Rotation arithmetic yields -0 where the designer wrote 0.
    if (value == 0.0) value = 0.0;
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value));
    return std::string(buffer, result.ptr);
}

std::string show_text(const std::string& value) {
    std::string quoted;
    append_json_string(quoted, value);
    return quoted;
}

namespace {

MethodArg read_arg(ArgKind kind, const YAML::Node& node, ContentContext& context) {
    switch (kind) {
        case ArgKind::none: context.fail(node, "no arg: the method takes nothing"); break;
        case ArgKind::integer: {
            std::int32_t value = 0;
            FieldCodec<std::int32_t>::read(value, node, context);
            return value;
        }
        case ArgKind::real: {
            float value = 0;
            FieldCodec<float>::read(value, node, context);
            return value;
        }
        case ArgKind::boolean: {
            bool value = false;
            FieldCodec<bool>::read(value, node, context);
            return value;
        }
        case ArgKind::text: {
            std::string value;
            FieldCodec<std::string>::read(value, node, context);
            return value;
        }
        case ArgKind::object: {
            Ref<SceneObject> value;
            FieldCodec<Ref<SceneObject>>::read(value, node, context);
            return value.get();
        }
    }
    return {};
}

}  // namespace

EventCall read_event_call(const YAML::Node& node, ContentContext& context) {
    if (!node.IsMap()) context.fail(node, FieldCodec<EventList>::type);
    for (const auto& entry : node) {
        const std::string key = entry.first.Scalar();
        if (key != "target" && key != "call" && key != "arg") context.fail(entry.first, "one of target, call, arg");
    }
    const YAML::Node target = node["target"];
    const YAML::Node call = node["call"];
    if (!target) context.fail(node, "a target: /Path");
    if (!call || !call.IsScalar()) context.fail(node, "a call: Class.Method");

    EventCall result;
    FieldCodec<Ref<SceneObject>>::read(result.target, target, context);
    const std::string& text = call.Scalar();
    if (text == EventCall::scene_object_set_active) {
        if (const YAML::Node arg = node["arg"])
            result.arg = read_arg(ArgKind::boolean, arg, context);
        else
            result.passes_event_value = true;
        return result;
    }
    const auto dot = text.find('.');
    if (dot == std::string::npos) context.fail(call, "Class.Method");
    result.component = context.classes().find(text.substr(0, dot));
    if (result.component == nullptr)
        context.fail(call, "a registered component class before the dot, or SceneObject.set_active");
    result.method = result.component->find_method(text.substr(dot + 1));
    if (result.method == nullptr) context.fail(call, "a method bound by " + result.component->name());
    bool has_component = false;
    for (const auto& component : result.target->components())
        has_component = has_component || &component->class_info() == result.component;
    if (!has_component) context.fail(target, "an object with a " + result.component->name() + " component");

    if (const YAML::Node arg = node["arg"])
        result.arg = read_arg(result.method->arg, arg, context);
    else
        result.passes_event_value = result.method->arg != ArgKind::none;
    return result;
}

std::string FieldCodec<EventList>::show(const EventList& list) {
    std::string text = "[";
    bool first = true;
    for (const EventCall& call : list.calls()) {
        if (!first) text += ", ";
        first = false;
        text += "{target: " + (call.target ? call.target->path() : std::string("null")) + ", call: " + call.label() + "}";
    }
    return text + "]";
}

}  // namespace engine
