#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include <yaml-cpp/yaml.h>

#include "engine/binding/EventList.h"
#include "engine/content/Assets.h"
#include "engine/content/ContentContext.h"
#include "engine/content/Template.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

namespace engine {

// How one field type is read from content and shown by `outrider inspect`.
// Every type a component may expose to the designer has a codec here.
template <class V, class Enable = void>
struct FieldCodec;

std::string show_number(double value);
std::string show_text(const std::string& value);
// Reads an "Class.Method" event call entry; used by the EventList codec.
EventCall read_event_call(const YAML::Node& node, ContentContext& context);

template <>
struct FieldCodec<bool> {
    static constexpr const char* type = "a bool";
    static void read(bool& out, const YAML::Node& node, ContentContext& context) {
        if (!node.IsScalar() || !YAML::convert<bool>::decode(node, out)) context.fail(node, type);
    }
    static std::string show(bool value) { return value ? "true" : "false"; }
};

template <>
struct FieldCodec<std::int32_t> {
    static constexpr const char* type = "a 32-bit integer";
    static void read(std::int32_t& out, const YAML::Node& node, ContentContext& context) {
        long long value = 0;
        if (!node.IsScalar() || !YAML::convert<long long>::decode(node, value) ||
            value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
            context.fail(node, type);
        out = static_cast<std::int32_t>(value);
    }
    static std::string show(std::int32_t value) { return std::to_string(value); }
};

template <>
struct FieldCodec<float> {
    static constexpr const char* type = "a number";
    static void read(float& out, const YAML::Node& node, ContentContext& context) {
        double value = 0;
        if (!node.IsScalar() || !YAML::convert<double>::decode(node, value) || !std::isfinite(value))
            context.fail(node, type);
        out = static_cast<float>(value);
    }
    static std::string show(float value) { return show_number(value); }
};

template <>
struct FieldCodec<std::string> {
    static constexpr const char* type = "a string";
    static void read(std::string& out, const YAML::Node& node, ContentContext& context) {
        if (!node.IsScalar()) context.fail(node, type);
        out = node.Scalar();
    }
    static std::string show(const std::string& value) { return show_text(value); }
};

template <>
struct FieldCodec<Vec3> {
    static constexpr const char* type = "a vector [x, y, z]";
    static void read(Vec3& out, const YAML::Node& node, ContentContext& context) {
        if (!node.IsSequence() || node.size() != 3) context.fail(node, type);
        float parts[3];
        for (std::size_t i = 0; i < 3; ++i) FieldCodec<float>::read(parts[i], node[i], context);
        out = Vec3{parts[0], parts[1], parts[2]};
    }
    static std::string show(const Vec3& v) {
        return "[" + show_number(v.x) + ", " + show_number(v.y) + ", " + show_number(v.z) + "]";
    }
};

template <>
struct FieldCodec<Vec2> {
    static constexpr const char* type = "a vector [x, y]";
    static void read(Vec2& out, const YAML::Node& node, ContentContext& context) {
        if (!node.IsSequence() || node.size() != 2) context.fail(node, type);
        float parts[2];
        for (std::size_t i = 0; i < 2; ++i) FieldCodec<float>::read(parts[i], node[i], context);
        out = Vec2{parts[0], parts[1]};
    }
    static std::string show(const Vec2& v) { return "[" + show_number(v.x) + ", " + show_number(v.y) + "]"; }
};

// Rotations are written as Euler angles in degrees.
template <>
struct FieldCodec<Quat> {
    static constexpr const char* type = "Euler angles [x, y, z]";
    static void read(Quat& out, const YAML::Node& node, ContentContext& context) {
        Vec3 euler;
        FieldCodec<Vec3>::read(euler, node, context);
        out = Quat::from_euler(euler);
    }
    static std::string show(const Quat& q) { return FieldCodec<Vec3>::show(q.euler()); }
};

template <>
struct FieldCodec<Ref<SceneObject>> {
    static constexpr const char* type = "an object path";
    static void read(Ref<SceneObject>& out, const YAML::Node& node, ContentContext& context) {
        if (node.IsNull()) {
            out.reset();
            return;
        }
        if (!node.IsScalar()) context.fail(node, type);
        SceneObject* target = context.object_at(node.Scalar());
        if (target == nullptr) context.fail(node, "the path of an object in this file");
        out = target;
    }
    static std::string show(const Ref<SceneObject>& ref) { return ref ? ref->path() : "null"; }
};

template <class C>
struct FieldCodec<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static constexpr const char* type = "the path of an object with the component";
    static void read(Ref<C>& out, const YAML::Node& node, ContentContext& context) {
        if (node.IsNull()) {
            out.reset();
            return;
        }
        if (!node.IsScalar()) context.fail(node, type);
        SceneObject* target = context.object_at(node.Scalar());
        if (target == nullptr) context.fail(node, "the path of an object in this file");
        C* component = target->get_component<C>();
        if (component == nullptr) context.fail(node, type);
        out = component;
    }
    static std::string show(const Ref<C>& ref) { return ref ? ref->object().path() : "null"; }
};

template <>
struct FieldCodec<const Template*> {
    static constexpr const char* type = "a template path";
    static void read(const Template*& out, const YAML::Node& node, ContentContext& context) {
        if (node.IsNull()) {
            out = nullptr;
            return;
        }
        if (!node.IsScalar()) context.fail(node, type);
        out = context.find_template(node.Scalar());
        if (out == nullptr) context.fail(node, "the path of a template under templates/");
    }
    static std::string show(const Template* value) { return value ? value->path : "null"; }
};

// Assets by name from assets.yaml.
template <class A, const A* (Assets::*Find)(std::string_view) const>
struct AssetCodec {
    static void read(const A*& out, const YAML::Node& node, ContentContext& context, const char* type) {
        if (node.IsNull()) {
            out = nullptr;
            return;
        }
        if (!node.IsScalar()) context.fail(node, type);
        out = (context.assets().*Find)(node.Scalar());
        if (out == nullptr) context.fail(node, type);
    }
    static std::string show(const A* value) { return value ? value->name : "null"; }
};

template <>
struct FieldCodec<const AudioClip*> : AssetCodec<AudioClip, &Assets::audio> {
    static constexpr const char* type = "the name of an audio clip in assets.yaml";
    static void read(const AudioClip*& out, const YAML::Node& node, ContentContext& context) {
        AssetCodec::read(out, node, context, type);
    }
};
template <>
struct FieldCodec<const Sprite*> : AssetCodec<Sprite, &Assets::sprite> {
    static constexpr const char* type = "the name of a sprite in assets.yaml";
    static void read(const Sprite*& out, const YAML::Node& node, ContentContext& context) {
        AssetCodec::read(out, node, context, type);
    }
};
template <>
struct FieldCodec<const Texture*> : AssetCodec<Texture, &Assets::texture> {
    static constexpr const char* type = "the name of a texture in assets.yaml";
    static void read(const Texture*& out, const YAML::Node& node, ContentContext& context) {
        AssetCodec::read(out, node, context, type);
    }
};
template <>
struct FieldCodec<const Material*> : AssetCodec<Material, &Assets::material> {
    static constexpr const char* type = "the name of a material in assets.yaml";
    static void read(const Material*& out, const YAML::Node& node, ContentContext& context) {
        AssetCodec::read(out, node, context, type);
    }
};

template <>
struct FieldCodec<EventList> {
    static constexpr const char* type = "a list of calls [{ target: /Path, call: Class.Method, arg: … }]";
    static void read(EventList& out, const YAML::Node& node, ContentContext& context) {
        if (!node.IsSequence()) context.fail(node, type);
        out = EventList{};
        for (const YAML::Node& entry : node) out.add(read_event_call(entry, context));
    }
    static std::string show(const EventList& list);
};

template <class V>
struct FieldCodec<std::vector<V>> {
    static constexpr const char* type = "a list";
    static void read(std::vector<V>& out, const YAML::Node& node, ContentContext& context) {
        if (!node.IsSequence()) context.fail(node, type);
        out.clear();
        out.reserve(node.size());
        for (const YAML::Node& item : node) {
            V value{};
            FieldCodec<V>::read(value, item, context);
            out.push_back(std::move(value));
        }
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
