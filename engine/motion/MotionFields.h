#pragma once

#include <array>
#include <optional>
#include <vector>

#include "engine/binding/FieldCodec.h"
#include "engine/motion/LayerSet.h"
#include "engine/motion/MeshCollider.h"
#include "engine/physics/WheelSettings.h"

namespace engine {

// How content writes the value types of the motion components. Include from
// the source that binds such a field.

// [Default, Road]: names of layers.yaml; [] is no layer.
template <>
struct FieldCodec<LayerSet> {
    static constexpr const char* type = "a list of layer names";
    static LayerSet read(const ContentNode& node, FieldContext& context);
    static std::string show(const LayerSet& value);
};

// { extremum_slip: 0.4, extremum_value: 1, asymptote_slip: 0.8, asymptote_value: 0.5, stiffness: 1 }:
// the keys left out keep the field's own default.
template <>
struct FieldCodec<FrictionCurve> {
    static constexpr const char* type =
        "a friction curve { extremum_slip, extremum_value, asymptote_slip, asymptote_value, stiffness }";
    using Compiled = std::array<std::optional<float>, 5>;  // in the order of the type's keys
    static Compiled compile(const ContentNode& node, FieldContext& context);
    static void apply(FrictionCurve& out, const Compiled& given, InstanceObjects objects);
    static std::string show(const FrictionCurve& value);
};

// { center: [x, y, z], size: [x, y, z], euler: [x, y, z] }, each key optional.
template <>
struct FieldCodec<MeshBox> {
    static constexpr const char* type = "a box { center: [x, y, z], size: [x, y, z], euler: [x, y, z] }";
    static MeshBox read(const ContentNode& node, FieldContext& context);
    static std::string show(const MeshBox& value);
};

}  // namespace engine
