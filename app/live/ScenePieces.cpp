/*
 * Walks the active object tree from each root and turns enabled components into a flat list of
 * drawable pieces, each a JSON text plus seven floats. A single Context, made in `take_pieces`,
 * carries the runtime, the main camera and the output list through the recursion. `add_object`
 * prunes branches, `add_components` picks the kinds it knows, `owner` starts the JSON and the
 * caller lays geometry or settings over it, and `add` serializes and appends. Look and pose are
 * kept apart, so a piece that only moves produces the same look text again.
 */
#include "app/live/ScenePieces.h"

#include "app/live/UiObjects.h"

#include <charconv>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <type_traits>
#include <variant>

#include "engine/assets/Assets.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/EnumNames.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/motion/Collider.h"
#include "engine/motion/WheelCollider.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/runtime/MaterialColors.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/RectTransform.h"

namespace {

using engine::SceneObject;
using nlohmann::json;

// The float as the shortest decimal that reads back as it: 0.2, not
// 0.20000000298023224.
json number(float value) {
    // The shortest form of a float fits in 32 characters with room to spare, so the error code of
    // `to_chars` is not looked at. A non-finite value survives the round trip and is then written
    // by the JSON library as null.
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::strtod(std::string(text, end).c_str(), nullptr);
}

json rgb(const engine::Color& color) { return json::array({number(color.r), number(color.g), number(color.b)}); }
json point(const engine::Vec3& p) { return json::array({number(p.x), number(p.y), number(p.z)}); }

std::array<float, 7> pose_of(const engine::Pose& pose) {
    return {pose.position.x, pose.position.y, pose.position.z, pose.rotation.x, pose.rotation.y, pose.rotation.z,
            pose.rotation.w};
}

// Screens are drawn by the screen pane, not in the world.
bool is_screen(const SceneObject& object) {
    // A RectTransform is enough by itself, so a layout node that shows nothing still cuts off its
    // whole branch in `add_object`.
    return has_ui(object) || object.get_component<engine::RectTransform>() != nullptr;
}

// Lives for one `take_pieces` call and owns nothing. The helpers take it as const, yet can still
// append, because `pieces` is a reference. `main_camera` is only compared by address, so with a
// null one no camera is marked as main.
struct Context {
    engine::Runtime& runtime;
    const engine::Camera* main_camera;
    std::vector<PieceView>& pieces;
};

// Who the piece belongs to, and how it is coloured: by its object's enabled
// renderer, else by the page's legend for its tag and layer.
json owner(const SceneObject& object, const engine::MeshRenderer* renderer, const Context& context) {
    const engine::PhysicsLayers& layers = context.runtime.content().layers();
    // A layer index beyond the layer table gives an empty name instead of a lookup out of range.
    json look{{"path", object.path()},
              {"tag", object.tag()},
              {"layer", object.layer() < layers.count() ? layers.name(object.layer()) : std::string()}};
    // The colour keys appear only when there is a material. Wheels, trails, lights and cameras
    // pass a null renderer, so their look carries just path, tag and layer from here.
    if (renderer != nullptr && renderer->material() != nullptr) {
        look["color"] = rgb(context.runtime.materials().color(*renderer->material()));
        look["emission"] = rgb(renderer->emission());
    }
    return look;
}

json shape_look(const engine::ColliderShape& shape) {
    return std::visit(
        [](const auto& held) -> json {
            using Shape = std::decay_t<decltype(held)>;
            // The last branch takes whatever is not a box, sphere or capsule and reads `vertices`
            // and `indices` from it, so a new shape type without those members fails to compile
            // until it gets a branch of its own.
            if constexpr (std::is_same_v<Shape, engine::BoxShape>) {
                return {{"kind", "box"}, {"size", point(held.size)}};
            } else if constexpr (std::is_same_v<Shape, engine::SphereShape>) {
                return {{"kind", "sphere"}, {"radius", number(held.radius)}};
            } else if constexpr (std::is_same_v<Shape, engine::CapsuleShape>) {
                return {{"kind", "capsule"},
                        {"radius", number(held.radius)},
                        {"height", number(held.height)},
                        {"axis", std::string(1, "xyz"[static_cast<int>(held.direction)])}};
            } else {
                // Vertices are flattened into one array of coordinates: (1, 2, 3) and (4, 5, 6)
                // become 1, 2, 3, 4, 5, 6. The indices are passed on unchanged.
                json vertices = json::array();
                for (const engine::Vec3& vertex : held.vertices) {
                    vertices.push_back(number(vertex.x));
                    vertices.push_back(number(vertex.y));
                    vertices.push_back(number(vertex.z));
                }
                return {{"kind", "mesh"}, {"vertices", std::move(vertices)}, {"indices", held.indices}};
            }
        },
        shape);
}

void add(const json& look, const std::array<float, 7>& pose, const void* source, const Context& context) {
    // The text is compact and keeps non-ASCII characters. Invalid UTF-8, say in an object name, is
    // replaced; the library's default handler would throw and end the whole walk.
    context.pieces.push_back({source, look.dump(-1, ' ', false, json::error_handler_t::replace), pose});
}

void add_components(const SceneObject& object, const Context& context) {
    const auto* renderer = object.get_component<engine::MeshRenderer>();
    // An object without a renderer still shows its colliders; only a renderer that is present but
    // disabled hides them.
    const bool drawn = renderer == nullptr || renderer->enabled();
    bool has_collider = false;
    for (const engine::Component* component : object.components()) {
        // Noted before the enabled check, so a disabled collider also keeps the fallback box after
        // the loop from appearing.
        if (dynamic_cast<const engine::Collider*>(component) != nullptr) has_collider = true;
        if (!component->enabled()) continue;
        if (const auto* collider = dynamic_cast<const engine::Collider*>(component)) {
            if (!drawn) continue;
            json look = owner(object, renderer, context);
            look.update(shape_look(collider->world_shape()));
            look["trigger"] = collider->is_trigger();
            look["static"] = collider->is_static();
            add(look, pose_of(collider->shape_pose()), component, context);
        } else if (const auto* wheel = dynamic_cast<const engine::WheelCollider*>(component)) {
            json look = owner(object, nullptr, context);
            look["kind"] = "wheel";
            // The radius is scaled by the object's world scale along y: a radius of 0.5 under a y
            // scale of 2 gives 1.
            look["radius"] = number(wheel->radius() * object.transform().lossy_scale().y);
            add(look, pose_of(wheel->world_pose()), component, context);
        } else if (const auto* trail = dynamic_cast<const engine::TrailRenderer*>(component)) {
            json look = owner(object, nullptr, context);
            look.update({{"kind", "trail"}, {"time", number(trail->time())}, {"emitting", trail->emitting()}});
            add(look, pose_of({object.transform().position(), object.transform().rotation()}), component, context);
        } else if (const auto* light = dynamic_cast<const engine::Light*>(component)) {
            json look = owner(object, nullptr, context);
            // The light's own colour goes under `light`, since `color` is the key `owner` uses for
            // a material. Range and angle are written for every type of light.
            look.update({{"kind", "light"},
                         {"type", engine::to_string(light->type())},
                         {"light", rgb(light->color())},
                         {"intensity", number(light->intensity())},
                         {"range", number(light->range())},
                         {"angle", number(light->spot_angle())}});
            add(look, pose_of({object.transform().position(), object.transform().rotation()}), component, context);
        } else if (const auto* camera = dynamic_cast<const engine::Camera*>(component)) {
            json look = owner(object, nullptr, context);
            look.update({{"kind", "camera"},
                         {"fov", number(camera->field_of_view())},
                         {"near", number(camera->near())},
                         {"far", number(camera->far())},
                         {"main", camera == context.main_camera}});
            add(look, pose_of({object.transform().position(), object.transform().rotation()}), component, context);
        }
    }
    // A renderer with no shape to paint is drawn as its object's box.
    if (renderer != nullptr && renderer->enabled() && !has_collider) {
        json look = owner(object, renderer, context);
        // The world scale serves as the box's size, so a scale of (2, 1, 3) draws a 2 by 1 by 3
        // box. Trigger and static are filled in to give it the same keys as a collider's box.
        look.update({{"kind", "box"}, {"size", point(object.transform().lossy_scale())}, {"trigger", false},
                     {"static", false}});
        add(look, pose_of({object.transform().position(), object.transform().rotation()}), renderer, context);
    }
}

void add_object(const SceneObject& object, const Context& context) {
    // Checking the object's own flag is enough, because the walk reaches a child only through
    // active parents. Returning here drops the children too.
    if (!object.active_self() || is_screen(object)) return;
    add_components(object, context);
    for (const SceneObject* child : object.children()) add_object(*child, context);
}

}  // namespace

std::vector<PieceView> take_pieces(engine::Runtime& runtime) {
    std::vector<PieceView> pieces;
    const Context context{runtime, engine::Camera::main(runtime), pieces};
    for (const SceneObject* root : runtime.world().roots()) add_object(*root, context);
    return pieces;
}
