#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/Ref.h"

namespace engine {

class SceneObject;

enum class ArgKind { none, integer, real, boolean, text, object };

std::string_view to_string(ArgKind kind) noexcept;

// The one argument a bound method may take.
struct MethodArg {
    std::variant<std::monostate, std::int32_t, float, bool, std::string, Ref<SceneObject>> value;

    MethodArg() = default;
    MethodArg(std::int32_t v) : value(v) {}                    // NOLINT: arguments read naturally at call sites
    MethodArg(float v) : value(v) {}                           // NOLINT
    MethodArg(bool v) : value(v) {}                            // NOLINT
    MethodArg(std::string v) : value(std::move(v)) {}          // NOLINT
    MethodArg(const char* v) : value(std::string(v)) {}        // NOLINT
    MethodArg(SceneObject* v) : value(Ref<SceneObject>(v)) {}  // NOLINT

    ArgKind kind() const noexcept { return static_cast<ArgKind>(value.index()); }

    // The value as the kind a method takes; an absent argument reads as that
    // kind's zero, as a message sent without a value does.
    std::int32_t as_int() const;
    float as_float() const;
    bool as_bool() const;
    std::string as_string() const;
    SceneObject* as_object() const;
};

}  // namespace engine
