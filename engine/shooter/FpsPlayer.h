#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec3.h"
#include "engine/shooter/PlayerAutopilot.h"

namespace engine {

template <class T>
class Binder;
class Camera;
class RigidBody;
class Weapon;
class WeaponInventory;

// The shooter framework's player character, on the object tagged "Player",
// beside a RigidBody (rotation frozen), its capsule and the WeaponInventory:
//     - FpsPlayer:
//         camera: /Player/Camera     # the child camera tagged "MainCamera" (required)
//         hit_points: 100
//         move_speed: 5              # metres a second at full stick
//         look_speed: 120            # degrees a second at full drag
//         pitch_limit: 80            # degrees the view tilts up or down at most
//         autopilot_turn_speed: 270  # degrees a second the autopilot turns
//         engage_distance: 20        # the autopilot walks up to targets farther than this
//         autopilot_reaction_time: 0.25  # seconds before the autopilot answers a target new in sight
//         autopilot_aim_error: 1.5   # degrees the autopilot aims off, at most, either way
// The movement stick ("Horizontal", "Vertical") walks the body over the level
// under gravity; the look drag turns the body ("Mouse X") and tilts the
// camera ("Mouse Y"). While the runtime's autopilot is on, PlayerAutopilot
// plays instead of the axes.
//
// Full health is 100 hit points. Game code reads the hit points every frame
// and may overwrite them (a bite takes 10, a paid continue gives 100 back);
// every change is traced as {"event":"health","path":…,"value":…}.
class FpsPlayer : public Component {
    ENGINE_COMPONENT(FpsPlayer, Component)
public:
    static constexpr float full_health = 100.0f;

    static void bind(Binder<FpsPlayer>& b);

    float hit_points() const noexcept { return hit_points_; }
    void set_hit_points(float hit_points);
    // What hurts the player: an enemy's attack, a round, a scenario, a test.
    // An amount that is not above 0 (or not a number) is no damage.
    void take_damage(float amount);

    Camera* camera() const noexcept;
    WeaponInventory* inventory() const;
    // The weapon in hand, or null.
    Weapon* weapon() const;
    float autopilot_turn_speed() const noexcept { return autopilot_turn_speed_; }
    float engage_distance() const noexcept { return engage_distance_; }
    float autopilot_reaction_time() const noexcept { return autopilot_reaction_time_; }
    float autopilot_aim_error() const noexcept { return autopilot_aim_error_; }
    // For a player model that plays sharper or sloppier than the content's
    // player; a value below 0 (or not a number) is reported and taken as 0.
    void set_autopilot_reaction_time(float seconds);
    void set_autopilot_aim_error(float degrees);

    // Degrees about the vertical (the body's heading) and about the camera's
    // right axis (positive looks down).
    float yaw() const noexcept { return yaw_; }
    float pitch() const noexcept { return pitch_; }
    // Turns the body to `yaw` and tilts the camera to `pitch`, clamped to
    // the pitch limit.
    void look(float yaw, float pitch);
    // Walks along `direction` in the world's horizontal plane from the next
    // physics step on; a length of 1 is full speed, longer is cut to 1.
    void walk(const Vec3& direction);
    const Vec3& walking() const noexcept { return walk_; }

    // Pulls the trigger of the weapon in hand; refills its magazine.
    void fire();
    void reload();
    // Switches the runtime's autopilot: the player plays itself.
    void set_autopilot(bool on);

    void awake() override;
    void start() override;
    void update() override;
    void fixed_update() override;

private:
    void steer_by_axes();
    // `value`, or 0 with an error naming `field` when it is not at least 0.
    float at_least_zero(const char* field, float value) const;

    Ref<Camera> camera_;
    Ref<RigidBody> body_;
    float hit_points_ = full_health;
    float move_speed_ = 5.0f;
    float look_speed_ = 120.0f;
    float pitch_limit_ = 80.0f;
    float autopilot_turn_speed_ = 270.0f;
    float engage_distance_ = 20.0f;
    float autopilot_reaction_time_ = 0.25f;
    float autopilot_aim_error_ = 1.5f;
    float yaw_ = 0.0f;
    float pitch_ = 0.0f;
    Vec3 walk_;
    PlayerAutopilot autopilot_;
};

}  // namespace engine
