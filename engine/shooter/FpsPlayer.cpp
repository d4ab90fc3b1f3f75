/*
 * Turns the touch axes, or the autopilot's decisions, into a heading, a camera tilt and a walking
 * velocity. Each frame update lets one of the two sources steer, and both work through look and
 * walk: look writes the transforms at once, while walk stores a direction that fixed_update turns
 * into the body's velocity at the next physics step. The view's angles are kept in yaw_ and
 * pitch_, which start reads from the scene and look then compares against, so a rotation written
 * to the transforms elsewhere goes unnoticed here. Damage and direct writes of the health both end
 * in set_hit_points, which traces them.
 */
#include "engine/shooter/FpsPlayer.h"

#include <string>

#include "engine/binding/Binder.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/math/MathUtil.h"
#include "engine/motion/RigidBody.h"
#include "engine/platform/TouchInput.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Runtime.h"
#include "engine/shooter/WeaponInventory.h"
#include "engine/trace/Trace.h"

namespace engine {

void FpsPlayer::bind(Binder<FpsPlayer>& b) {
    b.purpose("The player character of a commando mission: walks, looks, fires, and can play itself");
    b.field("camera", &FpsPlayer::camera_, "the child camera tagged MainCamera that the view tilts").required();
    b.field("hit_points", &FpsPlayer::hit_points_, "health, 100 full; 0 is dead");
    b.field("move_speed", &FpsPlayer::move_speed_, "metres a second at full stick");
    b.field("look_speed", &FpsPlayer::look_speed_, "degrees a second the view turns at full drag");
    b.field("pitch_limit", &FpsPlayer::pitch_limit_, "degrees the view tilts up or down at most");
    b.field("autopilot_turn_speed", &FpsPlayer::autopilot_turn_speed_, "degrees a second the autopilot turns");
    b.field("engage_distance", &FpsPlayer::engage_distance_,
            "metres: the autopilot walks up to targets farther than this");
    b.field("autopilot_reaction_time", &FpsPlayer::autopilot_reaction_time_,
            "seconds before the autopilot answers a target new in sight");
    b.field("autopilot_aim_error", &FpsPlayer::autopilot_aim_error_,
            "degrees the autopilot aims off, at most, either way");
    b.method("take_damage", &FpsPlayer::take_damage, "takes that many hit points; an amount not above 0 is no damage");
    b.method("fire", &FpsPlayer::fire, "pulls the trigger of the weapon in hand");
    b.method("reload", &FpsPlayer::reload, "starts refilling the magazine of the weapon in hand");
    b.method("set_autopilot", &FpsPlayer::set_autopilot, "switches the autopilot: the player plays itself");
    b.method("set_autopilot_reaction_time", &FpsPlayer::set_autopilot_reaction_time,
             "sets the autopilot's reaction time in seconds");
    b.method("set_autopilot_aim_error", &FpsPlayer::set_autopilot_aim_error,
             "sets the autopilot's largest aim error in degrees");
}

void FpsPlayer::set_hit_points(float hit_points) {
    // Writing back the value already held is no change and leaves no event in the trace. Other
    // values are stored as given, with no clamping to 0 or to full_health.
    if (hit_points == hit_points_) return;
    hit_points_ = hit_points;
    const Trace& trace = runtime().trace();
    if (!trace.listening()) return;
    const std::string& path = object().path();
    trace.emit("health", {{"path", path}, {"value", static_cast<double>(hit_points_)}});
}

void FpsPlayer::take_damage(float amount) {
    if (amount > 0.0f) set_hit_points(hit_points_ - amount);
}

Camera* FpsPlayer::camera() const noexcept { return camera_.get(); }

WeaponInventory* FpsPlayer::inventory() const { return object().get_component<WeaponInventory>(); }

Weapon* FpsPlayer::weapon() const {
    const WeaponInventory* carried = inventory();
    return carried != nullptr ? carried->current_weapon() : nullptr;
}

void FpsPlayer::awake() {
    body_ = object().get_component<RigidBody>();
    // Without a body the player can still look and fire: fixed_update returns early, so the stored
    // walk direction moves nothing.
    if (!body_) log().error(describe() + ": no RigidBody on its object, so the player cannot walk");
    // look clamps between minus and plus this limit, which needs a limit that is not negative. A
    // limit of 120 becomes 90, straight up or down, and -10 becomes 0, a view that cannot tilt.
    if (pitch_limit_ < 0.0f || pitch_limit_ > 90.0f) {
        log().error(describe() + ": pitch_limit " + std::to_string(pitch_limit_) + " is outside 0..90");
        pitch_limit_ = clamp(pitch_limit_, 0.0f, 90.0f);
    }
    autopilot_reaction_time_ = at_least_zero("autopilot_reaction_time", autopilot_reaction_time_);
    autopilot_aim_error_ = at_least_zero("autopilot_aim_error", autopilot_aim_error_);
}

float FpsPlayer::at_least_zero(const char* field, float value) const {
    // NaN fails this comparison too, so it takes the error path and comes out as 0.
    if (value >= 0.0f) return value;
    log().error(describe() + ": " + field + " " + std::to_string(value) + " is below 0");
    return 0.0f;
}

void FpsPlayer::set_autopilot_reaction_time(float seconds) {
    autopilot_reaction_time_ = at_least_zero("autopilot_reaction_time", seconds);
}

void FpsPlayer::set_autopilot_aim_error(float degrees) {
    autopilot_aim_error_ = at_least_zero("autopilot_aim_error", degrees);
}

void FpsPlayer::start() {
    // Takes over the pose the scene was authored with, so the first look turns on from there
    // instead of snapping to 0.
    yaw_ = transform().euler_angles().y;
    // delta_angle gives the signed turn from 0, so a camera stored at 350 degrees reads as -10.
    // Left at 350, it would be cut to the upper pitch limit by the next look.
    if (const Camera* view = camera_.get()) pitch_ = delta_angle(0.0f, view->transform().local_euler_angles().x);
}

void FpsPlayer::look(float yaw, float pitch) {
    // Keeps the heading within one turn, however long the player spins: 370 becomes 10 and -10
    // becomes 350.
    yaw = repeat(yaw, 360.0f);
    pitch = clamp(pitch, -pitch_limit_, pitch_limit_);
    // Each transform is written only when its own angle changes. Heading goes to the body and tilt
    // to the camera alone, so looking up never leans the body.
    if (yaw != yaw_) {
        yaw_ = yaw;
        transform().set_rotation(Quat::angle_axis(yaw_, Vec3::up()));
    }
    if (pitch != pitch_) {
        pitch_ = pitch;
        camera_->transform().set_local_rotation(Quat::angle_axis(pitch_, Vec3::right()));
    }
}

void FpsPlayer::walk(const Vec3& direction) {
    Vec3 flat{direction.x, 0.0f, direction.z};
    // Shorter vectors keep their length, so a half-pushed stick walks at half speed. A stick at
    // (1, 1) has length 1.41 and is cut to 1, so walking diagonally is no faster than straight
    // ahead.
    if (flat.sqr_length() > 1.0f) flat = flat.normalized();
    walk_ = flat;
}

void FpsPlayer::fire() {
    if (Weapon* held = weapon()) held->fire();
}

void FpsPlayer::reload() {
    if (Weapon* held = weapon()) held->reload();
}

// The switch lives in the runtime, not in this player; update reads it afresh each frame.
void FpsPlayer::set_autopilot(bool on) { runtime().set_autopilot(on); }

void FpsPlayer::update() {
    if (runtime().autopilot())
        autopilot_.steer(*this);
    else
        steer_by_axes();
}

void FpsPlayer::steer_by_axes() {
    const TouchInput& input = runtime().touch_input();
    // Degrees this frame at full drag: 120 degrees a second over a frame of 1/60 second is 2
    // degrees.
    const float turn = look_speed_ * static_cast<float>(runtime().time().delta_time());
    // The vertical axis is subtracted because positive pitch looks down.
    look(yaw_ + input.axis(InputAxis::mouse_x) * turn, pitch_ - input.axis(InputAxis::mouse_y) * turn);
    const Vec3 stick{input.axis(InputAxis::horizontal), 0.0f, input.axis(InputAxis::vertical)};
    // Runs after look, so the stick is taken relative to this frame's heading. At yaw 90 a forward
    // stick (0, 0, 1) walks along +x.
    walk(Quat::angle_axis(yaw_, Vec3::up()) * stick);
}

void FpsPlayer::fixed_update() {
    RigidBody* body = body_.get();
    if (body == nullptr) return;
    const Vec3 velocity = body->velocity();
    // The vertical speed is passed through from the body, so gravity and falls carry on. The
    // horizontal part is replaced on every physics step, so a zero walk_ stops the player and
    // sideways pushes do not last.
    const Vec3 wanted{walk_.x * move_speed_, velocity.y, walk_.z * move_speed_};
    if (!is_near(wanted, velocity, 1e-6f)) body->set_velocity(wanted);
}

}  // namespace engine
