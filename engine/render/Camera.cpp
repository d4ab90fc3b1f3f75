/*
 * Converts points between world space and the viewport by a symmetric perspective, and guards the
 * three values that shape it. Loaded values are checked together in awake(); later changes go
 * through the setters, which keep 0 < near < far with far finite. Both directions of the
 * conversion use the tangent of half the view angle and the transform as it stands at the call.
 * Refused values go to the log, accepted changes to the trace.
 */
#include "engine/render/Camera.h"

#include <cmath>
#include <string>

#include "engine/binding/Binder.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/runtime/Runtime.h"
#include "engine/trace/Trace.h"

namespace engine {
namespace {

// Nearer than this to the camera's plane a point has no usable projection.
constexpr float min_depth = 1e-6f;

// For example, 60.04 becomes 60.0 and 60.06 becomes 60.1.
float in_tenths(float degrees) noexcept { return std::round(degrees * 10.0f) / 10.0f; }

}  // namespace

void Camera::bind(Binder<Camera>& b) {
    b.purpose("A perspective camera looking along its object's forward axis onto the whole screen");
    b.field("field_of_view", &Camera::field_of_view_, "the vertical view angle in degrees");
    b.field("near", &Camera::near_, "the distance of the near clipping plane in metres");
    b.field("far", &Camera::far_, "the distance of the far clipping plane in metres");
    b.method("set_field_of_view", &Camera::set_field_of_view,
             "sets the vertical view angle in degrees, refusing one outside 0 to 180");
    b.method("set_near", &Camera::set_near, "sets the near plane in metres, refusing one at or behind the camera");
    b.method("set_far", &Camera::set_far, "sets the far plane in metres, refusing one not beyond the near plane");
}

Camera* Camera::main(const Runtime& runtime) {
    const SceneObject* tagged = runtime.find_with_tag(main_tag);
    return tagged == nullptr ? nullptr : tagged->get_component<Camera>();
}

void Camera::awake() {
    // The loader sets fields one by one; only now can they be checked together.
    if (!usable_field_of_view(field_of_view_)) {
        refuse("field_of_view", field_of_view_,
               "degrees between 0 and 180; using " + show_number(default_field_of_view));
        field_of_view_ = default_field_of_view;
    }
    // Written as a negated condition so that NaN, which fails every comparison, is caught too.
    // Both planes are reset together: near 5 with far 2 becomes 0.3 and 1000, since keeping either
    // one could still leave a pair that does not fit.
    if (!(near_ > 0.0f && near_ < far_ && std::isfinite(far_))) {
        log().error(describe() + ": near " + show_number(near_) + " and far " + show_number(far_) +
                    " do not make a view (0 < near < far); using " + show_number(default_near) + " and " +
                    show_number(default_far));
        near_ = default_near;
        far_ = default_far;
    }
}

// Both ends are excluded: at 0 the tangent of the half angle is 0 and the projection would divide
// by it, and towards 180 it grows without bound. NaN fails as well.
bool Camera::usable_field_of_view(float degrees) noexcept { return degrees > 0.0f && degrees < 180.0f; }

void Camera::set_field_of_view(float degrees) {
    if (!usable_field_of_view(degrees)) {
        refuse("field_of_view", degrees, "degrees between 0 and 180");
        return;
    }
    if (degrees == field_of_view_) return;
    // A chase camera that widens with speed moves it a little in almost
    // every frame: the trace shows it to a tenth of a degree.
    const bool shown_changes = in_tenths(degrees) != in_tenths(field_of_view_);
    // Stored even when the trace stays silent, so small steps add up: 60.00 to 60.04 records
    // nothing, then 60.04 to 60.08 records 60.1.
    field_of_view_ = degrees;
    if (shown_changes) record("field_of_view", in_tenths(degrees));
}

void Camera::set_near(float distance) {
    // Checked against the current far plane, so order matters when both planes move: going from
    // 0.3 and 1000 to 2000 and 5000 needs set_far first.
    if (!(distance > 0.0f && distance < far_)) {
        refuse("near", distance, "a distance above 0 and below far");
        return;
    }
    if (distance == near_) return;
    near_ = distance;
    record("near", distance);
}

void Camera::set_far(float distance) {
    // The mirror case of set_near: going from 0.3 and 1000 to 0.1 and 0.2 needs set_near first.
    if (!(distance > near_ && std::isfinite(distance))) {
        refuse("far", distance, "a finite distance beyond near");
        return;
    }
    if (distance == far_) return;
    far_ = distance;
    record("far", distance);
}

void Camera::refuse(std::string_view field, float value, std::string_view why) const {
    log().error(describe() + ": " + std::string(field) + " " + show_number(value) + " refused, expected " +
                std::string(why));
}

float Camera::aspect() const noexcept { return runtime().screen().aspect(); }

Vec3 Camera::world_to_viewport_point(const Vec3& world) const {
    const Transform& own = transform();
    const Vec3 local = own.rotation().inverse() * (world - own.position());
    // Keeps the divisions below away from zero; a tiny negative depth also becomes positive here,
    // while the returned z stays the unclamped one.
    const float depth = std::abs(local.z) < min_depth ? min_depth : local.z;
    const float half_height = depth * std::tan(field_of_view_ * 0.5f * deg_to_rad);
    const float half_width = half_height * aspect();
    // With a 90 degree view and an aspect of 2, the local point (2, 1, 2) has half extents 4 and 2
    // and lands at (0.75, 0.75).
    return {0.5f + 0.5f * local.x / half_width, 0.5f + 0.5f * local.y / half_height, local.z};
}

Ray Camera::viewport_point_to_ray(const Vec2& viewport) const {
    const float tan_half = std::tan(field_of_view_ * 0.5f * deg_to_rad);
    // The direction to that point at a depth of 1, in the camera's frame.
    const Vec3 local{(2.0f * viewport.x - 1.0f) * tan_half * aspect(), (2.0f * viewport.y - 1.0f) * tan_half, 1.0f};
    const Transform& own = transform();
    const Quat rotation = own.rotation();
    // The local direction has a z of 1, so scaling it by near puts the origin exactly on the near
    // plane, at the edges of the view as well as at its centre.
    return Ray(own.position() + rotation * (local * near_), rotation * local);
}

Ray Camera::screen_point_to_ray(const Vec2& pixels) const {
    const Screen& screen = runtime().screen();
    return viewport_point_to_ray(
        {pixels.x / static_cast<float>(screen.width), pixels.y / static_cast<float>(screen.height)});
}

void Camera::record(std::string_view field, float value) const {
    const Trace& trace = runtime().trace();
    // Leaves before the path is fetched and the event is built when nothing listens.
    if (!trace.listening()) return;
    const std::string& path = object().path();
    trace.emit("camera", {{"path", path}, {field, float_value(value)}});
}

}  // namespace engine
