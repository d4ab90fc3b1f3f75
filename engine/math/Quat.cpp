#include "engine/math/Quat.h"

#include <cmath>
#include <ostream>

namespace engine {
namespace {

Quat weighted_sum(const Quat& a, float wa, const Quat& b, float wb) noexcept {
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

constexpr Quat conjugate(const Quat& q) noexcept { return {-q.x, -q.y, -q.z, q.w}; }

// Rotation whose columns are the given orthonormal basis. Branches on the
// largest diagonal term so the square root never sees a near-zero argument.
Quat from_basis(const Vec3& r, const Vec3& u, const Vec3& f) noexcept {
    const float trace = r.x + u.y + f.z;
    if (trace > 0.0f) {
        const float s = 2.0f * std::sqrt(trace + 1.0f);
        return Quat{(u.z - f.y) / s, (f.x - r.z) / s, (r.y - u.x) / s, 0.25f * s}.normalized();
    }
    if (r.x > u.y && r.x > f.z) {
        const float s = 2.0f * std::sqrt(1.0f + r.x - u.y - f.z);
        return Quat{0.25f * s, (u.x + r.y) / s, (f.x + r.z) / s, (u.z - f.y) / s}.normalized();
    }
    if (u.y > f.z) {
        const float s = 2.0f * std::sqrt(1.0f + u.y - r.x - f.z);
        return Quat{(u.x + r.y) / s, 0.25f * s, (f.y + u.z) / s, (f.x - r.z) / s}.normalized();
    }
    const float s = 2.0f * std::sqrt(1.0f + f.z - r.x - u.y);
    return Quat{(f.x + r.z) / s, (f.y + u.z) / s, 0.25f * s, (r.y - u.x) / s}.normalized();
}

}  // namespace

Quat Quat::from_euler(const Vec3& degrees) noexcept {
    const Vec3 half = degrees * (0.5f * deg_to_rad);
    const float sx = std::sin(half.x), cx = std::cos(half.x);
    const float sy = std::sin(half.y), cy = std::cos(half.y);
    const float sz = std::sin(half.z), cz = std::cos(half.z);
    return {cy * sx * cz + sy * cx * sz,
            sy * cx * cz - cy * sx * sz,
            cy * cx * sz - sy * sx * cz,
            cy * cx * cz + sy * sx * sz};
}

Quat Quat::angle_axis(float degrees, const Vec3& axis) noexcept {
    const Vec3 a = axis.normalized();
    if (a == Vec3::zero()) return identity();
    const float half = 0.5f * degrees * deg_to_rad;
    const float s = std::sin(half);
    return {a.x * s, a.y * s, a.z * s, std::cos(half)};
}

Quat Quat::look_rotation(const Vec3& forward, const Vec3& up) noexcept {
    const Vec3 f = forward.normalized();
    if (f == Vec3::zero()) return identity();
    const Vec3 r = cross(up.normalized(), f).normalized();
    if (r == Vec3::zero()) return from_to_rotation(Vec3::forward(), f);
    return from_basis(r, cross(f, r), f);
}

Quat Quat::from_to_rotation(const Vec3& from, const Vec3& to) noexcept {
    const Vec3 f = from.normalized();
    const Vec3 t = to.normalized();
    if (f == Vec3::zero() || t == Vec3::zero()) return identity();
    const float d = dot(f, t);
    if (d < -1.0f + 1e-6f) {
        // Opposite directions: any axis perpendicular to f gives a shortest turn.
        Vec3 axis = cross(Vec3::right(), f);
        if (axis.sqr_length() < 1e-6f) axis = cross(Vec3::up(), f);
        return angle_axis(180.0f, axis);
    }
    const Vec3 c = cross(f, t);
    return Quat{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Vec3 Quat::euler() const noexcept {
    const Quat n = normalized();
    const Vec3 r = n * Vec3::right();
    const Vec3 u = n * Vec3::up();
    const Vec3 f = n * Vec3::forward();

    // Columns of Ry * Rx * Rz: f = (sy cx, -sx, cy cx), r.y = cx sz, u.y = cx cz.
    const float cos_x = std::hypot(f.x, f.z);
    const float ex = std::atan2(-f.y, cos_x);
    float ey = 0.0f;
    float ez = 0.0f;
    if (cos_x < 1e-5f) {
        // Gimbal lock: Y and Z turn about the same axis, so Z is pinned to 0.
        ey = std::atan2(-r.z, r.x);
    } else {
        ey = std::atan2(f.x, f.z);
        // Solving Z from Ry^-1 * M rather than from r.y and u.y keeps it
        // consistent with the Y just found, which matters as cos_x nears 0.
        const float sy = std::sin(ey), cy = std::cos(ey);
        ez = std::atan2(sy * u.z - cy * u.x, cy * r.x - sy * r.z);
    }
    return {repeat(ex * rad_to_deg, 360.0f), repeat(ey * rad_to_deg, 360.0f), repeat(ez * rad_to_deg, 360.0f)};
}

Quat Quat::inverse() const noexcept {
    const float n2 = dot(*this, *this);
    if (n2 == 0.0f) return identity();
    const Quat c = conjugate(*this);
    return {c.x / n2, c.y / n2, c.z / n2, c.w / n2};
}

Quat Quat::normalized() const noexcept {
    const float len = std::sqrt(dot(*this, *this));
    if (len < 1e-6f) return identity();
    return {x / len, y / len, z / len, w / len};
}

float angle(const Quat& a, const Quat& b) noexcept {
    // atan2 of the relative turn stays accurate for tiny angles, where acos(|dot|) rounds to 0.
    const Quat d = conjugate(a) * b;
    return 2.0f * std::atan2(Vec3{d.x, d.y, d.z}.length(), std::abs(d.w)) * rad_to_deg;
}

Quat slerp(const Quat& a, const Quat& b, float t) noexcept {
    t = clamp01(t);
    float d = dot(a, b);
    float sign = 1.0f;
    if (d < 0.0f) {
        d = -d;
        sign = -1.0f;
    }
    // Nearly equal: sin(theta) is too small to divide by, and a straight blend is exact enough.
    if (d > 0.9995f) return weighted_sum(a, 1.0f - t, b, sign * t).normalized();
    const float theta = std::acos(d);
    const float s = std::sin(theta);
    return weighted_sum(a, std::sin((1.0f - t) * theta) / s, b, sign * std::sin(t * theta) / s).normalized();
}

Quat rotate_towards(const Quat& from, const Quat& to, float max_degrees) noexcept {
    const float total = angle(from, to);
    if (total == 0.0f || total <= max_degrees) return to;
    return slerp(from, to, max_degrees / total);
}

bool is_near(const Quat& a, const Quat& b, float eps) noexcept {
    const float s = dot(a, b) < 0.0f ? -1.0f : 1.0f;
    const float dx = a.x - s * b.x, dy = a.y - s * b.y, dz = a.z - s * b.z, dw = a.w - s * b.w;
    return dx * dx + dy * dy + dz * dz + dw * dw <= eps * eps;
}

std::ostream& operator<<(std::ostream& out, const Quat& q) {
    return out << '(' << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ')';
}

}  // namespace engine
