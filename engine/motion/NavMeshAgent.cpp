/*
 * Ties an object's transform to an agent in the navigation world. The agent exists from
 * on_enable() to on_disable(); outside that time id_ is empty, commands do nothing and queries
 * give neutral answers. Each frame follow_transform() takes outside moves of the object to the
 * agent, and once the crowd has moved, move_object() writes the agent's pose back. The transform
 * clock in synced_ keeps moves already dealt with from being taken for new ones.
 */
#include "engine/motion/NavMeshAgent.h"

#include <algorithm>
#include <limits>

#include "engine/binding/Binder.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/motion/NavigationScene.h"
#include "engine/motion/RigidBody.h"
#include "engine/runtime/Runtime.h"

namespace engine {

void NavMeshAgent::bind(Binder<NavMeshAgent>& b) {
    b.purpose("Walks its object over the navigation mesh to a destination, round the other agents");
    b.field("speed", &NavMeshAgent::speed_, "metres a second at most");
    b.field("acceleration", &NavMeshAgent::acceleration_, "metres a second squared");
    b.field("angular_speed", &NavMeshAgent::angular_speed_, "degrees a second it turns to face where it goes");
    b.field("stopping_distance", &NavMeshAgent::stopping_distance_,
            "metres before the destination it stops; 0 walks right onto it");
    b.field("radius", &NavMeshAgent::radius_, "its radius in metres, for steering round other agents");
    b.field("height", &NavMeshAgent::height_, "its height in metres");
    b.method("go_to", &NavMeshAgent::go_to, "walks to where that object is");
    b.method("reset_path", &NavMeshAgent::reset_path, "drops the destination; the agent slows to a halt");
    b.method("set_speed", &NavMeshAgent::set_speed, "sets the top speed in metres a second");
}

NavAgentSettings NavMeshAgent::settings() const {
    return {speed_, acceleration_, angular_speed_, stopping_distance_, radius_, height_};
}

void NavMeshAgent::apply_settings() {
    // While disabled only the fields change; on_enable() passes them on when it adds the agent.
    if (id_) scene_->world().set_agent_settings(id_, settings());
}

void NavMeshAgent::set_speed(float speed) {
    speed_ = speed;
    apply_settings();
}

bool NavMeshAgent::set_destination(const Vec3& destination) {
    return id_ && scene_->world().set_destination(id_, destination);
}

// Without an agent the object's own position stands in, as if it had already arrived.
Vec3 NavMeshAgent::destination() const { return id_ ? scene_->world().destination(id_) : transform().position(); }

void NavMeshAgent::reset_path() {
    if (id_) scene_->world().reset_path(id_);
}

bool NavMeshAgent::warp(const Vec3& position) {
    if (!id_) return false;
    const bool placed = scene_->world().warp(id_, position);
    // Moves the object at once instead of at the next frame step. The clock is read after that
    // write, or follow_transform() would take it for a move by game code and warp the agent again.
    move_object();
    synced_ = object().world().transform_clock();
    return placed;
}

Vec3 NavMeshAgent::velocity() const { return id_ ? scene_->world().agent_state(id_).velocity : Vec3{}; }

float NavMeshAgent::remaining_distance() const {
    // Infinity while disabled, so a test such as "closer than 1 metre" does not mistake a missing
    // agent for one that has arrived.
    return id_ ? scene_->world().remaining_distance(id_) : std::numeric_limits<float>::infinity();
}

bool NavMeshAgent::has_path() const { return id_ && scene_->world().agent_state(id_).has_path(); }

PathStatus NavMeshAgent::path_status() const { return id_ ? scene_->world().agent_state(id_).path : PathStatus::none; }

bool NavMeshAgent::is_on_nav_mesh() const { return id_ && scene_->world().agent_state(id_).on_mesh; }

void NavMeshAgent::go_to(SceneObject* target) {
    // The target's position is read once, so the agent does not chase a target that moves later. A
    // null target leaves the current destination as it is.
    if (target != nullptr) set_destination(target->transform().position());
}

void NavMeshAgent::on_enable() {
    NavigationScene& scene = NavigationScene::of(runtime());
    // The current scene's mesh is put in use before the agent is added to the world that holds it.
    scene.use_scene_mesh();
    placed_position_ = transform().position();
    placed_rotation_ = transform().rotation();
    id_ = scene.world().add_agent(settings(), placed_position_, placed_rotation_);
    scene_ = &scene;
    synced_ = object().world().transform_clock();
    scene.add(*this);
    // This only warns; the agent has been added and runs all the same.
    if (const RigidBody* body = object().get_component<RigidBody>(); body != nullptr && !body->is_kinematic())
        log().warning(describe() + ": its RigidBody is not kinematic, so physics and the agent both move the object");
}

void NavMeshAgent::on_disable() {
    if (scene_ == nullptr) return;
    scene_->remove(*this);
    scene_->world().remove_agent(id_);
    id_ = {};
    scene_ = nullptr;
}

void NavMeshAgent::follow_transform(std::uint64_t since) {
    // Taking the later clock leaves out changes from before the agent was enabled or last warped,
    // even when the scene's own clock value is older.
    if (!transform().changed_since(std::max(since, synced_))) return;
    synced_ = object().world().transform_clock();
    scene_->world().warp(id_, transform().position());
}

void NavMeshAgent::move_object() {
    const NavAgentState& state = scene_->world().agent_state(id_);
    // An agent off the mesh leaves its object where it is. One whose pose equals the last one
    // written skips the write, so standing still does not touch the transform.
    if (!state.on_mesh || (state.position == placed_position_ && state.rotation == placed_rotation_)) return;
    placed_position_ = state.position;
    placed_rotation_ = state.rotation;
    transform().set_position(placed_position_);
    transform().set_rotation(placed_rotation_);
}

}  // namespace engine
