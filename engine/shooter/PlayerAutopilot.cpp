/*
 * Plays the shooter in the player's place, once a frame, through the same look, walk, fire and
 * reload steps that steer the player otherwise. steer scans the tagged targets for the nearest
 * living one and the nearest one in sight; it fights the latter once the reaction time is over,
 * and with nothing in sight it tops up the magazine and walks towards the former. Between frames
 * it keeps the time of the sighting, the current aim error and the planned path.
 */
#include "engine/shooter/PlayerAutopilot.h"

#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <string_view>

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/MathUtil.h"
#include "engine/motion/Collider.h"
#include "engine/motion/NavigationScene.h"
#include "engine/motion/Physics.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Runtime.h"
#include "engine/shooter/FpsPlayer.h"
#include "engine/shooter/NpcDamage.h"
#include "engine/shooter/Weapon.h"

namespace engine {
namespace {

constexpr std::string_view target_tags[] = {"Enemy", "Flesh"};
constexpr double replan_period = 0.5;   // seconds of game time
constexpr float corner_reached = 0.4f;  // metres, in the horizontal plane
// Degrees off the aim within which the view counts as come round.
constexpr float aimed_within = 0.25f;

// A tagged object without NpcDamage does not count as alive, so it is never a target.
bool alive(const SceneObject& target) {
    const NpcDamage* damage = target.get_component<NpcDamage>();
    return damage != nullptr && !damage->dead();
}

// Where to aim: the middle of its shape, or a little above its feet.
Vec3 aim_point(const SceneObject& target) {
    if (const Collider* shape = target.get_component_in_children<Collider>()) return shape->shape_pose().position;
    return target.transform().position() + Vec3{0.0f, 1.0f, 0.0f};
}

// Climbs from the object hit through its parents, so a collider on a child, such as a head, counts
// as its target.
bool part_of(const SceneObject* hit, const SceneObject& target) {
    for (; hit != nullptr; hit = hit->parent())
        if (hit == &target) return true;
    return false;
}

bool on_target(const std::optional<RaycastHit>& hit, const SceneObject& target) {
    return hit && part_of(&hit->transform->object(), target);
}

float flat_distance(const Vec3& a, const Vec3& b) { return std::hypot(b.x - a.x, b.z - a.z); }

// The heading (degrees about the vertical) that faces along `direction`.
float heading_of(const Vec3& direction) { return std::atan2(direction.x, direction.z) * rad_to_deg; }

}  // namespace

void PlayerAutopilot::steer(FpsPlayer& player) {
    Runtime& runtime = player.runtime();
    const Camera* camera = player.camera();
    const Vec3 eye = camera != nullptr ? camera->transform().position() : player.transform().position();
    Weapon* weapon = player.weapon();
    // Bare-handed, it sees as far as the default far plane.
    const float sight = weapon != nullptr ? weapon->range() : Camera::default_far;

    const SceneObject* seen = nullptr;
    float seen_distance = std::numeric_limits<float>::infinity();
    const SceneObject* nearest = nullptr;
    float nearest_distance = std::numeric_limits<float>::infinity();
    for (const std::string_view tag : target_tags) {
        runtime.world().for_each_with_tag(tag, [&](const SceneObject& target) {
            if (!alive(target)) return;
            const Vec3 aim = aim_point(target);
            const float distance = engine::distance(eye, aim);
            if (distance < nearest_distance) {
                nearest = &target;
                nearest_distance = distance;
            }
            // The ray is cast only for a target that would beat the one already seen, which spares
            // a raycast for the rest.
            if (distance >= seen_distance || distance > sight) return;
            // The ray runs a metre past the aim point, so a shape lying slightly behind that point
            // is still met. The hit must belong to the target itself: a wall in between hides it.
            if (on_target(Physics::raycast(runtime, Ray(eye, aim - eye), distance + 1.0f,
                                           Physics::default_raycast_layers(runtime), QueryTriggers::ignore),
                          target)) {
                seen = &target;
                seen_distance = distance;
            }
        });
    }

    // The most either angle may turn this frame: 270 degrees a second over 1/60 second is 4.5
    // degrees.
    const float turn = player.autopilot_turn_speed() * static_cast<float>(runtime.time().delta_time());
    const auto turn_towards = [&](float yaw, float pitch) {
        // delta_angle takes the short way round: from 350 to 10 is +20, so with a turn of 4.5 the
        // heading goes to 354.5.
        player.look(player.yaw() + clamp(delta_angle(player.yaw(), yaw), -turn, turn),
                    move_towards(player.pitch(), pitch, turn));
    };

    // reacted is asked only with a target in sight, because asking is what starts the reaction
    // clock.
    if (seen != nullptr && reacted(player)) {
        const Vec3 to_aim = aim_point(*seen) - eye;
        const float yaw = heading_of(to_aim) + error_yaw_;
        // Negated because positive pitch looks down: a target as far above the eye as it is away
        // gives -45 before the error.
        const float pitch = -std::atan2(to_aim.y, std::hypot(to_aim.x, to_aim.z)) * rad_to_deg + error_pitch_;
        turn_towards(yaw, pitch);
        // Measured against the aim with its error included, so the view settles on the wrong spot
        // and the shot strays by that error.
        const bool aimed = std::abs(delta_angle(player.yaw(), yaw)) <= aimed_within &&
                           std::abs(player.pitch() - pitch) <= aimed_within;
        if (weapon != nullptr) {
            if (weapon->rounds_in_magazine() == 0) {
                weapon->reload();
            } else if (weapon->ready() && aimed) {
                weapon->fire();
                // A fresh error is drawn per shot, not per frame; otherwise the aim would keep
                // jumping and the view might never come round to it.
                draw_aim_error(player);
            }
        }
        if (seen_distance > player.engage_distance())
            walk_towards(player, seen->transform().position());
        else
            player.walk(Vec3::zero());
        return;
    }
    // Sighted but not yet answered: the view stays still and the last walk direction carries on.
    if (seen != nullptr) return;
    // A negative time means nothing is in sight, so the next sighting waits out the reaction time
    // anew. Changing from one visible target to another does not restart it.
    sighted_at_ = -1.0;
    if (weapon != nullptr && weapon->rounds_in_magazine() < weapon->magazine_capacity()) weapon->reload();
    if (nearest == nullptr) {
        player.walk(Vec3::zero());
        turn_towards(player.yaw(), 0.0f);
        return;
    }
    walk_towards(player, nearest->transform().position());
    // Standing still has no heading: atan2 of a zero vector is 0, which would swing the view round
    // to yaw 0.
    if (player.walking().sqr_length() > 0.0f) turn_towards(heading_of(player.walking()), 0.0f);
}

bool PlayerAutopilot::reacted(FpsPlayer& player) {
    const double now = player.runtime().time().time();
    if (sighted_at_ < 0.0) {
        sighted_at_ = now;
        draw_aim_error(player);
    }
    // Sighted at 10.0 with a reaction time of 0.25, it answers from 10.25 on; the tolerance keeps
    // rounding in the summed times from costing an extra frame.
    return now + Time::due_tolerance >= sighted_at_ + player.autopilot_reaction_time();
}

void PlayerAutopilot::draw_aim_error(FpsPlayer& player) {
    const float error = player.autopilot_aim_error();
    // With no error to draw, the runtime's random sequence is left untouched.
    if (error <= 0.0f) {
        error_yaw_ = error_pitch_ = 0.0f;
        return;
    }
    Random& random = player.runtime().random();
    error_yaw_ = random.range(-error, error);
    error_pitch_ = random.range(-error, error);
}

void PlayerAutopilot::walk_towards(FpsPlayer& player, const Vec3& goal) {
    Runtime& runtime = player.runtime();
    const Vec3 position = player.transform().position();
    const double now = runtime.time().time();
    // The path is reused for half a second, unless the goal has moved over a metre from where the
    // path was planned to.
    if (now >= replan_at_ || flat_distance(planned_goal_, goal) > 1.0f) {
        replan_at_ = now + replan_period;
        planned_goal_ = goal;
        corner_count_ = 0;
        next_corner_ = 0;
        NavigationScene& navigation = NavigationScene::of(runtime);
        navigation.use_scene_mesh();
        if (const NavMesh* mesh = navigation.world().mesh())
            corner_count_ = mesh->find_path(position, goal, std::span(corners_));
    }
    // Passes corners already reached, but never the last, so a path that was found always leaves a
    // corner to head for.
    while (next_corner_ + 1 < corner_count_ &&
           flat_distance(position, corners_[static_cast<std::size_t>(next_corner_)]) < corner_reached)
        ++next_corner_;
    // Off the mesh (falling, or a level without one) it heads straight for the goal.
    const Vec3 towards =
        (next_corner_ < corner_count_ ? corners_[static_cast<std::size_t>(next_corner_)] : goal) - position;
    const Vec3 flat{towards.x, 0.0f, towards.z};
    // Within 0.4 metres of the final point it stops, which avoids jittering around it and
    // normalizing a zero vector; 0.3 metres away gives 0.09 against 0.16, so it stands.
    player.walk(flat.sqr_length() > corner_reached * corner_reached ? flat.normalized() : Vec3::zero());
}

}  // namespace engine
