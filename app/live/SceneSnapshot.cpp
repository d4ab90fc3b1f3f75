/*
 * Reads the runtime once into a plain SceneSnapshot that front ends can show without touching the
 * engine. `take_snapshot` drives it: `add_objects` walks the tree for things that stand in the
 * world, `add_panels` walks it again for UI content, and `lay_out_screen` supplies the UI's
 * geometry. Wallet, weapon, player and preferences are then looked up directly, and optional
 * fields stay empty when their source is absent. The data is held by value, but `buttons` hands
 * out pointers into the snapshot's own panels.
 */
#include "app/live/SceneSnapshot.h"

#include "app/live/ScreenLayout.h"
#include "app/live/UiObjects.h"

#include <charconv>
#include <type_traits>
#include <variant>

#include "core/PrefKeys.h"
#include "core/ScoreManager.h"
#include "engine/assets/Assets.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/motion/Collider.h"
#include "engine/motion/MeshCollider.h"
#include "engine/motion/NavMeshAgent.h"
#include "engine/motion/NavigationScene.h"
#include "engine/motion/RigidBody.h"
#include "engine/platform/Screen.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/SceneManager.h"
#include "engine/shooter/FpsPlayer.h"
#include "engine/shooter/WeaponInventory.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

// Needs the component's own switch and its object's whole chain of parents to be on.
// `add_elements` uses it for a button's label, which may sit on a switched-off child.
bool visible(const engine::Component& component) {
    return component.enabled() && component.object().active_in_hierarchy();
}

// A box's cross-section through its centre, seen from above.
std::vector<Vec3> box_corners(const engine::Pose& pose, const Vec3& size) {
    std::vector<Vec3> corners;
    // The signs run around the rectangle, so joining the corners in order gives its outline and
    // not a crossed figure. With an identity pose, a size of (2, 1, 4) gives x and z of (-1, -2),
    // (1, -2), (1, 2) and (-1, 2).
    for (const auto& [x, z] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}})
        corners.push_back(pose.transform_point({x * size.x / 2, 0.0f, z * size.z / 2}));
    return corners;
}

void add_shapes(const engine::Collider& collider, std::vector<ShapeView>& shapes) {
    ShapeView base;
    base.trigger = collider.is_trigger();
    base.is_static = collider.is_static();
    const engine::Pose pose = collider.shape_pose();
    // Mesh colliders are taken apart box by box here, each box becoming a polygon of its own that
    // shares the collider's flags. They must not reach the visit below, which adds nothing for
    // shapes other than boxes, spheres and capsules.
    if (const auto* mesh = dynamic_cast<const engine::MeshCollider*>(&collider)) {
        const engine::Transform& transform = collider.transform();
        const Vec3 scale = transform.lossy_scale();
        for (const engine::MeshBox& box : mesh->boxes()) {
            ShapeView view = base;
            // The box is stored in the object's local space, so its centre goes through the full
            // transform and its rotation is applied within the object's. The size is scaled axis
            // by axis: (1, 1, 2) under a scale of (2, 1, 3) becomes (2, 1, 6).
            const engine::Pose block{transform.transform_point(box.center), transform.rotation() * box.rotation};
            view.corners = box_corners(block, {box.size.x * scale.x, box.size.y * scale.y, box.size.z * scale.z});
            shapes.push_back(std::move(view));
        }
        return;
    }
    std::visit(
        [&](const auto& shape) {
            using Shape = std::decay_t<decltype(shape)>;
            ShapeView view = base;
            if constexpr (std::is_same_v<Shape, engine::BoxShape>) {
                view.corners = box_corners(pose, shape.size);
            } else if constexpr (std::is_same_v<Shape, engine::SphereShape> ||
                                 std::is_same_v<Shape, engine::CapsuleShape>) {
                // A capsule is shown as a circle of its radius at its centre, whichever way its
                // axis points; its height plays no part.
                view.center = pose.position;
                view.radius = shape.radius;
            } else {
                // Leaves before the push, so an unhandled shape does not add an empty footprint,
                // which `on_map` would count as a shape.
                return;
            }
            shapes.push_back(std::move(view));
        },
        collider.world_shape());
}

// Whoever acts in the world: a body, an agent, a tagged object. Its parts
// (wheels, lights, marker points) are drawn as it.
bool is_actor(const SceneObject& object) {
    if (object.tag() != "Untagged") return true;
    for (const engine::Component* component : object.components())
        if (dynamic_cast<const engine::RigidBody*>(component) != nullptr ||
            dynamic_cast<const engine::NavMeshAgent*>(component) != nullptr)
            return true;
    return false;
}

// Worth a place on the map: it has a shape, acts or looks, or it is a bare
// marker point of the level (a waypoint, a spawn point, a lane); logic
// holders at the origin and the parts of actors are left off.
bool on_map(const SceneObject& object, const ObjectView& view, bool inside_actor) {
    // Relies on a view whose shapes, camera flag and destination are already filled in, so it has
    // to be called after the component loop in `add_object`.
    if (!view.shapes.empty() || view.camera || view.destination || is_actor(object)) return true;
    const Vec3 p = view.position;
    // Only a position of exactly zero on all three axes counts as the origin: a bare object at (0,
    // 0, 5) is kept, one at (0, 0, 0) is not.
    return !inside_actor && object.components().empty() && (p.x != 0.0f || p.y != 0.0f || p.z != 0.0f);
}

// A root that only groups UI (a canvas) and everything under a UI element
// belong to the screen, not to the world.
bool is_canvas(const SceneObject& root) { return root.components().empty() && holds_ui(root); }

// The shortest walk on the mesh, as an agent steers along it.
std::vector<Vec3> route(const engine::NavMesh* mesh, const Vec3& from, const Vec3& to) {
    constexpr std::size_t most_corners = 64;
    if (mesh == nullptr) return {};
    std::vector<Vec3> corners(most_corners);
    // `find_path` writes into the buffer and returns how many corners it used; the resize drops
    // the rest. A result of 12 leaves 12 corners, and 0 leaves an empty route.
    corners.resize(static_cast<std::size_t>(mesh->find_path(from, to, corners)));
    return corners;
}

// Built once per snapshot in `add_objects`, so the camera, mesh and layers are not looked up again
// for each object. Either pointer may be null: no component then matches the camera, and routes
// come out empty.
struct MapContext {
    const engine::Camera* main_camera = nullptr;
    const engine::NavMesh* mesh = nullptr;
    const engine::PhysicsLayers& layers;
};

void add_object(const SceneObject& object, const MapContext& context, bool inside_actor, SceneSnapshot& snapshot) {
    // Ends the whole branch: nothing below an inactive object or a UI element reaches the map.
    if (!object.active_self() || has_ui(object)) return;
    ObjectView view;
    view.path = object.path();
    view.tag = object.tag();
    if (object.layer() < context.layers.count()) view.layer = context.layers.name(object.layer());
    view.position = object.transform().position();
    view.forward = object.transform().forward();
    for (const engine::Component* component : object.components()) {
        // Class names are recorded before the enabled check, so a disabled component is still
        // listed but adds no shape, route or camera mark.
        view.components.push_back(component->class_name());
        if (!component->enabled()) continue;
        if (const auto* collider = dynamic_cast<const engine::Collider*>(component)) add_shapes(*collider, view.shapes);
        if (const auto* agent = dynamic_cast<const engine::NavMeshAgent*>(component); agent && agent->has_path()) {
            view.destination = agent->destination();
            view.route = route(context.mesh, view.position, *view.destination);
        }
        if (component == context.main_camera) view.camera = true;
    }
    // The view is moved away here, so the code after it reads only the object. Children are
    // visited even when their parent was left off, as a plain grouping object may hold things that
    // belong on the map.
    if (on_map(object, view, inside_actor)) snapshot.objects.push_back(std::move(view));
    // Once set, the flag holds for everything deeper down: a bare, untagged point two levels below
    // a tagged vehicle is still inside an actor and is left off.
    for (const SceneObject* child : object.children())
        add_object(*child, context, inside_actor || is_actor(object), snapshot);
}

const engine::NavMesh* navigation_mesh(engine::Runtime& runtime) {
    const engine::NavigationScene* navigation = engine::NavigationScene::find(runtime);
    // Null when the scene has no navigation; callers have to test for it.
    return navigation == nullptr ? nullptr : navigation->world().mesh();
}

void add_objects(engine::Runtime& runtime, SceneSnapshot& snapshot) {
    const MapContext context{engine::Camera::main(runtime), navigation_mesh(runtime), runtime.content().layers()};
    for (const SceneObject* root : runtime.world().roots())
        if (!is_canvas(*root)) add_object(*root, context, false, snapshot);
    if (context.mesh != nullptr) snapshot.navigation_outline = context.mesh->outline();
}

// "0.95": the shortest text that reads back as the float.
std::string number(float value) {
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

TextView named(const SceneObject& object, std::string text) {
    // The label must be built first, because the next line moves the text out.
    std::string label = object.name() + ": " + text;
    return {object.path(), std::move(text), std::move(label)};
}

// A button's label is shown on the button, so it is left out of the texts
// (`button_label`), which would show it a second time.
void add_elements(const SceneObject& object, PanelView& panel, const engine::Text* button_label = nullptr) {
    if (!object.active_in_hierarchy()) return;
    // The label is found in a pass of its own, before any text is collected, so the order of the
    // components does not matter. It is handed down the recursion, and a button deeper in the tree
    // replaces it with its own label for its branch.
    for (const engine::Component* component : object.components())
        if (component->enabled() && dynamic_cast<const engine::Button*>(component) != nullptr)
            button_label = object.get_component_in_children<engine::Text>();
    for (const engine::Component* component : object.components()) {
        if (!component->enabled()) continue;
        if (const auto* text = dynamic_cast<const engine::Text*>(component)) {
            // Compared by address, so another text with the same wording is still listed.
            if (text != button_label) panel.texts.push_back(named(object, text->text()));
        } else if (const auto* image = dynamic_cast<const engine::Image*>(component)) {
            if (image->sprite() != nullptr) panel.images.push_back(object.path() + ": " + image->sprite()->name);
        } else if (const auto* raw = dynamic_cast<const engine::RawImage*>(component)) {
            if (raw->texture() != nullptr) panel.images.push_back(object.path() + ": " + raw->texture()->name);
        } else if (const auto* slider = dynamic_cast<const engine::Slider*>(component)) {
            // A slider at 0.95 with limits 0 and 1 reads "0.95 of 0 to 1".
            panel.gauges.push_back(named(object, number(slider->value()) + " of " + number(slider->min_value()) +
                                                     " to " + number(slider->max_value())));
        } else if (const auto* dropdown = dynamic_cast<const engine::Dropdown*>(component)) {
            panel.gauges.push_back(named(object, "choice " + std::to_string(dropdown->value())));
        } else if (const auto* button = dynamic_cast<const engine::Button*>(component)) {
            const auto* label = object.get_component_in_children<engine::Text>();
            // A missing or hidden label falls back to the object's name, so the button can still
            // be told apart in a list.
            panel.buttons.push_back({object.path(), label != nullptr && visible(*label) ? label->text() : object.name(),
                                     button->interactable()});
        }
    }
    for (const SceneObject* child : object.children()) add_elements(*child, panel, button_label);
}

void add_panels(engine::Runtime& runtime, SceneSnapshot& snapshot) {
    for (const SceneObject* root : runtime.world().roots()) {
        if (!shows_ui(*root)) continue;
        // A root that only groups (a canvas) shows each of its children as a
        // screen of its own; one with components of its own is one screen.
        std::vector<const SceneObject*> screens;
        // A bare canvas with the visible children Menu and Settings gives two panels. Components
        // on the root itself make it a single panel that includes its children.
        if (root->components().empty())
            for (const SceneObject* child : root->children()) {
                if (shows_ui(*child)) screens.push_back(child);
            }
        else
            screens.push_back(root);
        for (const SceneObject* screen : screens) {
            PanelView panel;
            panel.path = screen->path();
            add_elements(*screen, panel);
            // Added even if nothing was collected, so a screen with only empty images still
            // appears by its path.
            snapshot.panels.push_back(std::move(panel));
        }
    }
}

}  // namespace

std::vector<const ButtonView*> SceneSnapshot::buttons() const {
    // The pointers aim into `panels`, so they last only while this snapshot lives and its panels
    // are not changed. A button's index here is its number.
    std::vector<const ButtonView*> all;
    for (const PanelView& panel : panels)
        for (const ButtonView& button : panel.buttons) all.push_back(&button);
    return all;
}

SceneSnapshot take_snapshot(engine::Runtime& runtime) {
    SceneSnapshot snapshot;
    snapshot.scene = runtime.scenes().current_name();
    snapshot.frame = runtime.time().frame_count();
    snapshot.time = runtime.time().time();
    snapshot.time_scale = runtime.time().time_scale();
    snapshot.autopilot = runtime.autopilot();
    add_objects(runtime, snapshot);
    add_panels(runtime, snapshot);
    snapshot.screen = lay_out_screen(runtime);

    const engine::Prefs& prefs = runtime.prefs();
    const ScoreManager* wallet = runtime.find_object_of_type<ScoreManager>();
    snapshot.coins = wallet != nullptr ? wallet->score : prefs.get_int(keys::HightScore);
    snapshot.vehicle_coins = prefs.get_int(keys::PlayerCoins);
    if (const auto* player = runtime.find_object_of_type<engine::FpsPlayer>())
        snapshot.hit_points = player->hit_points();
    // The weapon fields stay unset both without an inventory and with one that has no current
    // weapon.
    if (const auto* inventory = runtime.find_object_of_type<engine::WeaponInventory>())
        if (const engine::Weapon* weapon = inventory->current_weapon()) {
            snapshot.weapon = weapon->object().name() + " " + std::to_string(weapon->rounds_in_magazine()) + "/" +
                              std::to_string(weapon->magazine_capacity());
            snapshot.weapon_path = weapon->object().path();
        }
    if (const SceneObject* player = runtime.find_with_tag("Player")) {
        // Speed is filled in only for a body that has an id; otherwise it stays empty, which is
        // distinct from a speed of 0.
        if (const auto* body = player->get_component<engine::RigidBody>(); body != nullptr && body->id())
            snapshot.player_speed = body->velocity().length();
        if (const engine::Camera* camera = engine::Camera::main(runtime))
            snapshot.player_on_screen = camera->world_to_viewport_point(player->transform().position());
    }
    snapshot.screen_width = runtime.screen().width;
    snapshot.screen_height = runtime.screen().height;
    for (const auto& [key, value] : prefs.entries()) {
        // Here `number` is the stored integer and hides the function of that name. A value that is
        // not an integer must be a string, since `std::get` throws for any other type.
        if (const auto* number = std::get_if<std::int32_t>(&value))
            snapshot.prefs.push_back({key, std::to_string(*number), true});
        else
            snapshot.prefs.push_back({key, std::get<std::string>(value), false});
    }
    return snapshot;
}
