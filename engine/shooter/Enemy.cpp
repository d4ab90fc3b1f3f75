/*
 * Runs an enemy that chases the player, strikes within range and dies once its damage component
 * reports it dead. Each update checks for death first, then finds the player and lets the distance
 * choose between chase and attack. The two share the chasing flag: chase sets it when a path is
 * planned, attack clears it and drops the path. Death happens once and credits the kill before the
 * object is taken apart and destroyed.
 */
#include "engine/shooter/Enemy.h"

#include <limits>

#include "engine/binding/Binder.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/motion/NavMeshAgent.h"
#include "engine/motion/RigidBody.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/Runtime.h"
#include "engine/shooter/FpsPlayer.h"
#include "engine/shooter/NpcDamage.h"
#include "engine/trace/Trace.h"

namespace engine {
namespace {

constexpr std::string_view untagged = "Untagged";
// The player has to move this far before the chase is planned again.
constexpr float replan_distance = 0.5f;
// Metres a second at which a ragdoll's parts set off.
constexpr float collapse_speed = 1.5f;

}  // namespace

void Enemy::bind(Binder<Enemy>& b) {
    b.field("attack_range", &Enemy::attack_range_);
    b.field("attack_rate", &Enemy::attack_rate_);
    b.field("attack_damage", &Enemy::attack_damage_);
    b.field("death", &Enemy::death_);
    b.field("parts", &Enemy::parts_);
    b.field("part_mass", &Enemy::part_mass_);
    b.field("corpse_time", &Enemy::corpse_time_);
    b.field("kill_counter", &Enemy::kill_counter_);
    b.field("on_killed", &Enemy::on_killed_);
}

void Enemy::awake() {
    agent_ = object().get_component<NavMeshAgent>();
    damage_ = object().get_component<NpcDamage>();
    // These errors stop nothing: the enemy stays in the scene, and update, chase and attack each
    // test for what is missing.
    if (!damage_) log().error(describe() + ": no NpcDamage on its object, so it cannot be hurt");
    if (!agent_) log().error(describe() + ": no NavMeshAgent on its object, so it cannot walk");
    if (attack_rate_ <= 0.0f)
        log().error(describe() + ": attack_rate " + std::to_string(attack_rate_) +
                    " is not above 0, so it never attacks");
    // Only a ragdoll uses the mass, so only then is a bad value replaced by the default of
    // BodySettings.
    if (death_ == DeathPath::ragdoll && part_mass_ <= 0.0f) {
        log().error(describe() + ": part_mass " + std::to_string(part_mass_) + " is not above 0");
        part_mass_ = BodySettings{}.mass;
    }
}

void Enemy::update() {
    if (dead_) return;
    if (damage_ && damage_->dead()) {
        die();
        return;
    }
    if (!player_) player_ = runtime().find_object_of_type<FpsPlayer>();
    FpsPlayer* player = player_.get();
    if (player == nullptr) return;
    // A player at exactly attack_range is attacked, not chased.
    if (distance(transform().position(), player->transform().position()) > attack_range_)
        chase(*player);
    else
        attack(*player);
}

void Enemy::chase(const FpsPlayer& player) {
    NavMeshAgent* agent = agent_.get();
    if (agent == nullptr) return;
    const Vec3 goal = player.transform().position();
    // Measured from the last planned goal, not from the last frame, so slow movement adds up: at
    // 0.2 per update the third one, at 0.6, plans again. If set_destination returns false,
    // chasing_ stays false and the next update retries.
    if (chasing_ && distance(goal, chased_to_) < replan_distance) return;
    chasing_ = agent->set_destination(goal);
    chased_to_ = goal;
}

void Enemy::attack(FpsPlayer& player) {
    if (chasing_) {
        chasing_ = false;
        if (NavMeshAgent* agent = agent_.get()) agent->reset_path();
    }
    // A rate of 2 gives a strike every 0.5 s: after one at 10 s the next is due at 10.5 s.
    // Counting from now means a late strike is not made up for, and since chase leaves
    // next_attack_ alone, stepping out of range does not shorten the wait.
    const double now = runtime().time().time();
    if (attack_rate_ <= 0.0f || now + Time::due_tolerance < next_attack_) return;
    next_attack_ = now + 1.0 / attack_rate_;
    player.take_damage(attack_damage_);
}

// The flag is set first so that no later update can credit the kill again. The parts are detached
// before the object is deactivated and destroyed, so that they can outlast it.
void Enemy::die() {
    dead_ = true;
    if (const Trace& trace = runtime().trace(); trace.listening()) {
        const std::string& path = object().path();
        trace.emit("died", {{"path", path}, {"death", enum_names(DeathPath{})[static_cast<std::size_t>(death_)]}});
    }
    credit_kill();
    if (death_ == DeathPath::ragdoll) fall_apart();
    object().set_tag(std::string(untagged));
    object().set_active(false);
    runtime().destroy(object());
}

void Enemy::credit_kill() const {
    if (!kill_counter_.empty()) {
        Prefs& prefs = runtime().prefs();
        const std::int32_t kills = prefs.get_int(kill_counter_, 0);
        // Stays at the largest value once there, since adding 1 would overflow a signed integer.
        prefs.set_int(kill_counter_, kills < std::numeric_limits<std::int32_t>::max() ? kills + 1 : kills);
    }
    on_killed_.invoke(object().world());
}

void Enemy::fall_apart() {
    const Vec3 middle = transform().position();
    const Vec3 backwards = -transform().forward();
    for (const Ref<SceneObject>& each : parts_) {
        SceneObject* part = each.get();
        if (part == nullptr) continue;
        part->set_parent(nullptr, true);
        if (part->tag() != untagged) part->set_tag(std::string(untagged));
        RigidBody& body = part->add_component<RigidBody>();
        body.set_mass(part_mass_);
        // Parts stacked as the body stood would stay standing: each is sent
        // off outwards, those on the body's axis backwards, so it collapses.
        const Vec3 offset = part->transform().position() - middle;
        // Height is left out, so parts move level. An offset of (0.3, 1.2, 0.4) has the level
        // length 0.5 and gives the velocity (0.9, 0, 1.2). Within 0.1 of the axis the direction
        // would be arbitrary or undefined, so backwards is used.
        const Vec3 outwards{offset.x, 0.0f, offset.z};
        body.set_velocity((outwards.sqr_length() > 0.01f ? outwards.normalized() : backwards) * collapse_speed);
        runtime().destroy(*part, corpse_time_);
    }
}

}  // namespace engine
