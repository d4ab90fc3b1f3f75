/*
 * Translates between content nodes and the value types of motion fields, in both directions.
 * Reading checks the node's form and reports a bad entry through the context, naming what was
 * expected; showing writes the value back in much the same notation. Friction curves are read in
 * two steps: compile collects the keys that were given, and apply writes just those over an
 * existing curve.
 */
#include "engine/motion/MotionFields.h"

#include <string_view>

#include "engine/binding/NearestName.h"

namespace engine {
namespace {

// Calls `read(key, value)` for each entry of a map whose keys are among
// `keys`; anything else fails with `expected`.
template <class Read>
void read_entries(const ContentNode& node, FieldContext& context, std::string_view expected,
                  std::initializer_list<std::string_view> keys, Read&& read) {
    // The code after each fail call relies on it not returning.
    if (!node.is_map()) context.fail(node, expected);
    for (std::size_t i = 0; i < node.keys.size(); ++i) {
        const ContentNode& key = node.keys[i];
        bool known = false;
        for (std::string_view name : keys) known = known || key.text == name;
        if (!known) context.fail(key, expected);
        // keys and items run in parallel, so entry i's value is items[i]. Entries are read in
        // content order, and a repeated key is read again.
        read(key.text, node.items[i]);
    }
}

}  // namespace

// Turns each name into its layer's bit. The names are gathered up front because both the error
// text and the nearest-name hint need them.
LayerSet FieldCodec<LayerSet>::read(const ContentNode& node, FieldContext& context) {
    const PhysicsLayers& layers = context.layers();
    std::vector<std::string> names;
    for (int i = 0; i < layers.count(); ++i) names.push_back(layers.name(i));
    auto known = [&names] {
        std::string text;
        for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
        return text;
    };
    if (!node.is_list()) context.fail(node, "a list of layer names of layers.yaml (" + known() + ")");
    // Starts from no layers rather than the type's default of every layer, so an empty list
    // selects none.
    LayerSet set{0, &layers};
    for (const ContentNode& item : node.items) {
        const auto layer = item.is_scalar() ? layers.find(item.text) : std::nullopt;
        if (!layer) {
            // Only a scalar has text to quote or to look for a near match; a nested list or map
            // gets the plain message.
            const std::string nearest = item.is_scalar() ? nearest_name(item.text, names) : std::string();
            context.fail(item, "a layer of layers.yaml (" + known() + ")" +
                                   (item.is_scalar() ? ", got '" + item.text + "'" : std::string()) +
                                   (nearest.empty() ? "" : " (did you mean " + nearest + "?)"));
        }
        // Layers 0 and 2 give mask 5; a name listed twice sets the same bit again.
        set.mask |= LayerMask{1} << *layer;
    }
    return set;
}

std::string FieldCodec<LayerSet>::show(const LayerSet& value) {
    // Without layers there are no names to show, as with a default-made set, so the mask is
    // described instead.
    if (value.layers == nullptr)
        return value.mask == ~LayerMask{0} ? "every layer" : "mask " + std::to_string(value.mask);
    std::string text = "[";
    for (int i = 0; i < value.layers->count(); ++i) {
        if (!value.contains(i)) continue;
        // The text starts as "[", so a size above 1 means a name is already there and needs a
        // comma.
        if (text.size() > 1) text += ", ";
        text += value.layers->name(i);
    }
    return text + "]";
}

namespace {

// The order here must match curve_values, since compile and apply pair a key with its member by
// index alone.
constexpr std::array<std::string_view, 5> curve_keys{"extremum_slip", "extremum_value", "asymptote_slip",
                                                     "asymptote_value", "stiffness"};

std::array<float*, 5> curve_values(FrictionCurve& c) {
    return {&c.extremum_slip, &c.extremum_value, &c.asymptote_slip, &c.asymptote_value, &c.stiffness};
}

}  // namespace

// Leaves an empty optional for each key not given, which is how apply tells "left out" from an
// explicit 0.
FieldCodec<FrictionCurve>::Compiled FieldCodec<FrictionCurve>::compile(const ContentNode& node, FieldContext& context) {
    Compiled given;
    read_entries(node, context, type, {curve_keys[0], curve_keys[1], curve_keys[2], curve_keys[3], curve_keys[4]},
                 [&](const std::string& key, const ContentNode& value) {
                     for (std::size_t i = 0; i < curve_keys.size(); ++i)
                         if (key == curve_keys[i]) given[i] = FieldCodec<float>::read(value, context);
                 });
    return given;
}

// If only stiffness is given, just slot 4 is set and the curve's other four values stay as they
// were.
void FieldCodec<FrictionCurve>::apply(FrictionCurve& out, const Compiled& given, InstanceObjects) {
    const std::array<float*, 5> values = curve_values(out);
    for (std::size_t i = 0; i < given.size(); ++i)
        if (given[i]) *values[i] = *given[i];
}

std::string FieldCodec<FrictionCurve>::show(const FrictionCurve& c) {
    return "{ extremum_slip: " + show_number(c.extremum_slip) + ", extremum_value: " + show_number(c.extremum_value) +
           ", asymptote_slip: " + show_number(c.asymptote_slip) +
           ", asymptote_value: " + show_number(c.asymptote_value) + ", stiffness: " + show_number(c.stiffness) + " }";
}

MeshBox FieldCodec<MeshBox>::read(const ContentNode& node, FieldContext& context) {
    MeshBox box;
    read_entries(node, context, type, {"center", "size", "euler"},
                 [&](const std::string& key, const ContentNode& value) {
                     const Vec3 vector = FieldCodec<Vec3>::read(value, context);
                     // read_entries lets only these three keys through, so the last branch can
                     // only be euler.
                     if (key == "center")
                         box.center = vector;
                     else if (key == "size")
                         box.size = vector;
                     else
                         box.rotation = Quat::from_euler(vector);
                 });
    return box;
}

std::string FieldCodec<MeshBox>::show(const MeshBox& box) {
    return "{ center: " + FieldCodec<Vec3>::show(box.center) + ", size: " + FieldCodec<Vec3>::show(box.size) +
           ", euler: " + FieldCodec<Quat>::show(box.rotation) + " }";
}

}  // namespace engine
