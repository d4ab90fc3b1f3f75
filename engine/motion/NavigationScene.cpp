/*
 * Runs navigation for the runtime: it picks the mesh for the current scene and steps the agents
 * each frame. Static colliders are gathered into geometry whose key names the mesh, which is then
 * looked up in the navigation world, next in the store, and built only when both lack it. The
 * frame step depends on its order: mesh, moves by game code, crowd, objects, and last the clock.
 */
#include "engine/motion/NavigationScene.h"

#include <algorithm>
#include <exception>
#include <variant>

#include "engine/content/ContentLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/motion/Collider.h"
#include "engine/motion/NavMeshAgent.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/SceneManager.h"

namespace engine {
namespace {

// Level geometry as navigation sees it: boxes and meshes as they are, round
// shapes by the boxes around them.
void add_shape(NavMeshGeometry& geometry, const ColliderShape& shape, const Pose& pose, NavArea area) {
    // One overload for each kind of shape, picked by std::visit; a new shape kind without an
    // overload fails to compile.
    struct Add {
        NavMeshGeometry& geometry;
        const Pose& pose;
        NavArea area;
        void operator()(const BoxShape& box) const { geometry.add_box(pose.position, box.size, pose.rotation, area); }
        void operator()(const SphereShape& sphere) const {
            const float width = 2.0f * sphere.radius;
            geometry.add_box(pose.position, {width, width, width}, pose.rotation, area);
        }
        void operator()(const CapsuleShape& capsule) const {
            const float width = 2.0f * capsule.radius;
            // A capsule is never shorter than its two caps: radius 0.5 with height 0.6 gives a box
            // 1 long, not 0.6.
            const float length = std::max(capsule.height, width);
            const Vec3 size = capsule.direction == CapsuleShape::Axis::x   ? Vec3{length, width, width}
                              : capsule.direction == CapsuleShape::Axis::y ? Vec3{width, length, width}
                                                                           : Vec3{width, width, length};
            geometry.add_box(pose.position, size, pose.rotation, area);
        }
        void operator()(const MeshShape& mesh) const {
            geometry.add_triangles(mesh.vertices, mesh.indices, pose.position, pose.rotation, area);
        }
    };
    std::visit(Add{geometry, pose, area}, shape);
}

}  // namespace

// The first call makes the scene and registers it for stepping; later calls return that same one,
// so it is registered once.
NavigationScene& NavigationScene::of(Runtime& runtime) {
    if (NavigationScene* scene = runtime.navigation()) return *scene;
    NavigationScene& scene = runtime.set_navigation(make_owned<NavigationScene>(runtime));
    runtime.add_stepper(scene);
    return scene;
}

NavigationScene* NavigationScene::find(Runtime& runtime) { return runtime.navigation(); }

// Starting from the present clock keeps transform changes made before navigation existed from
// counting as moves of an agent.
NavigationScene::NavigationScene(Runtime& runtime)
    : runtime_(runtime), store_(runtime.navmesh_folder()), synced_at_(runtime.world().transform_clock()) {}

NavigationScene::~NavigationScene() = default;

void NavigationScene::use_scene_mesh() {
    const SceneManager& scenes = runtime_.scenes();
    if (scenes.current_index() == mesh_scene_) return;
    // Noted before any work, so a scene with no walkable collider, or one whose build failed, is
    // not tried again and logged every frame. It also means that colliders changed later in the
    // same scene do not start a new build by themselves.
    mesh_scene_ = scenes.current_index();
    if (mesh_scene_ < 0) return;
    NavMeshGeometry geometry;
    runtime_.world().for_each_object_of_type<Collider>([&geometry](const Collider& collider) {
        // Triggers block nothing, and colliders on bodies may move away from where the mesh would
        // have them.
        if (!collider.enabled() || collider.is_trigger() || !collider.is_static()) return;
        add_shape(geometry, collider.world_shape(), collider.shape_pose(),
                  collider.walkable() ? NavArea::walkable : NavArea::obstacle);
    });
    const std::string& scene = scenes.current_name();
    if (std::find(geometry.areas.begin(), geometry.areas.end(), NavArea::walkable) == geometry.areas.end()) {
        runtime_.log().warning("Scene '" + scene +
                               "' has no walkable collider: its navigation agents stay where they are");
        return;
    }
    // Keyed by what the mesh is made of, so a scene whose colliders changed
    // is built again, and any scene with the same ground shares one mesh.
    const NavMeshSettings settings;
    const std::uint64_t key = navmesh_key(geometry, settings);
    const std::string name = NavMeshStore::file_name(key);
    // Cheapest source first: a mesh already in the world, then one from the store, then a build.
    if (world_.use_mesh(name)) return;
    if (auto stored = store_.find(key, settings)) {
        world_.add_mesh(name, std::move(stored));
        return;
    }
    try {
        world_.build_mesh(name, geometry, settings);
        // Kept for later lookups under the same key. An exception from the build or from this call
        // ends in the log and does not reach the caller.
        store_.keep(key, *world_.mesh());
    } catch (const std::exception& failure) {
        runtime_.log().error("The navigation mesh of scene '" + scene + "' could not be built: " + failure.what());
    }
}

void NavigationScene::add(NavMeshAgent& agent) { agents_.add(agent); }
void NavigationScene::remove(NavMeshAgent& agent) { agents_.remove(agent); }

void NavigationScene::frame_step() {
    // A scene without agents needs no mesh, even after one that had them.
    if (agents_.size() == 0) return;
    // Covers agents that stay enabled while the current scene changes, since on_enable() does not
    // run again for them.
    use_scene_mesh();
    World& world = runtime_.world();
    for (std::size_t i = 0; i < agents_.size(); ++i) {
        NavMeshAgent& agent = agents_[i];
        // Must come before the update, so the crowd starts from where game code put the objects.
        world.call(agent, "navigation", [&] { agent.follow_transform(synced_at_); });
    }
    world_.update(static_cast<float>(runtime_.time().delta_time()));
    for (std::size_t i = 0; i < agents_.size(); ++i) agents_[i].move_object();
    // Read after the agents have written their transforms. If those writes take the clock from 40
    // to 43, the next frame looks for changes after 43 and does not mistake them for moves by game
    // code.
    synced_at_ = world.transform_clock();
}

}  // namespace engine
