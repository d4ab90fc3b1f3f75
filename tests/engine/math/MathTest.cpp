/*
 * Checks the scalar helpers, vectors, quaternions and rays against values worked out by hand. Two
 * rotation tests use independent references instead: products of axis matrices for Euler angles,
 * and a scalar formula for the quaternion product. Most comparisons go through the near helpers,
 * which allow a small error and print both values on failure, while exact equality is kept for
 * results that must not be rounded, such as endpoints and fallbacks. The tests share these helpers
 * but no mutable state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "engine/math/MathUtil.h"
#include "engine/math/Quat.h"
#include "engine/math/Ray.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

namespace {

using engine::Quat;
using engine::Vec3;

testing::AssertionResult near(const Vec3& actual, const Vec3& expected, float eps = 1e-5f) {
    if (engine::is_near(actual, expected, eps)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << actual << " is not near " << expected;
}

// A quaternion and its negation count as near, since both stand for the same rotation, so callers
// need not fix the sign first.
testing::AssertionResult near(const Quat& actual, const Quat& expected, float eps = 1e-5f) {
    if (engine::is_near(actual, expected, eps)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << actual << " is not near " << expected;
}

Quat yaw(float degrees) { return Quat::from_euler({0, degrees, 0}); }

// Textbook axis matrices, kept independent of the quaternion code.
using Mat3 = std::array<std::array<double, 3>, 3>;

// Axis 0 is X, 1 is Y and any other value is Z. The matrices act on column vectors: 90 degrees
// about Y takes (0, 0, 1) to (1, 0, 0), the turn from forward to right that the quaternions must
// also make.
Mat3 axis_matrix(int axis, double degrees) {
    const double a = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    if (axis == 0) return {{{1, 0, 0}, {0, c, -s}, {0, s, c}}};
    if (axis == 1) return {{{c, 0, s}, {0, 1, 0}, {-s, 0, c}}};
    return {{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}};
}

// Applied to a column vector, the result performs b first and then a.
Mat3 multiply(const Mat3& a, const Mat3& b) {
    // The empty braces zero the matrix, which the sums below add to.
    Mat3 m{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) m[i][j] += a[i][k] * b[k][j];
    return m;
}

}  // namespace

TEST(MathUtilTest, DeltaAngleStaysInHalfOpenRange) {
    struct Case {
        float current, target, expected;
    };
    // The range is above -180 and up to 180, so a half turn comes out as 180 from either side:
    // both 0 to -180 and 0 to -540 give 180, while 0 to 181 gives -179.
    for (const Case& c : {Case{0, 180, 180}, Case{180, 0, 180}, Case{0, -180, 180}, Case{0, 181, -179},
                          Case{350, 10, 20}, Case{10, 350, -20}, Case{0, 720, 0}, Case{0, -540, 180},
                          Case{-90, 90, 180}, Case{0, 179.5f, 179.5f}}) {
        EXPECT_FLOAT_EQ(engine::delta_angle(c.current, c.target), c.expected) << c.current << " -> " << c.target;
    }
}

TEST(MathUtilTest, LerpAngleTakesShorterArc) {
    // Compared modulo 360: the result is left unwrapped on purpose.
    struct Case {
        float a, b, t, expected;
    };
    // The last two rows show that t is clamped: 2 acts as 1 and -1 as 0.
    for (const Case& c : {Case{350, 10, 0.5f, 0}, Case{10, 350, 0.5f, 0}, Case{350, 10, 0.25f, 355},
                          Case{0, 270, 0.5f, 315}, Case{350, 10, 2.0f, 10}, Case{350, 10, -1.0f, 350}}) {
        const float got = engine::lerp_angle(c.a, c.b, c.t);
        EXPECT_NEAR(engine::delta_angle(got, c.expected), 0.0f, 1e-4f) << c.a << " -> " << c.b << " at " << c.t;
    }
    // Pins the unwrapped result: 350 plus half of the 20 degree arc is 360, not 0.
    EXPECT_FLOAT_EQ(engine::lerp_angle(350, 10, 0.5f), 360.0f);
}

TEST(MathUtilTest, InterpolationClampsAndHitsEndpoints) {
    EXPECT_FLOAT_EQ(engine::lerp(2, 4, 1.5f), 4);
    EXPECT_FLOAT_EQ(engine::lerp(2, 4, -1), 2);
    EXPECT_FLOAT_EQ(engine::lerp_unclamped(2, 4, 1.5f), 5);
    // Exact on purpose: computing a + (b - a) * t at t = 1 can miss b by a rounding error.
    EXPECT_EQ(engine::lerp(0.1f, 0.7f, 1.0f), 0.7f);
    EXPECT_FLOAT_EQ(engine::inverse_lerp(2, 4, 3), 0.5f);
    // Reversed ends work too: (3.5 - 4) / (2 - 4) = 0.25.
    EXPECT_FLOAT_EQ(engine::inverse_lerp(4, 2, 3.5f), 0.25f);
    EXPECT_FLOAT_EQ(engine::inverse_lerp(2, 4, 9), 1);
    // Equal ends would divide zero by zero, so the result is fixed at 0.
    EXPECT_FLOAT_EQ(engine::inverse_lerp(3, 3, 3), 0);
    EXPECT_FLOAT_EQ(engine::smooth_step(10, 20, 0.5f), 15);
    // The curve 3t^2 - 2t^3 is 0.15625 at t = 0.25, and 10 + 10 * 0.15625 = 11.5625.
    EXPECT_FLOAT_EQ(engine::smooth_step(10, 20, 0.25f), 11.5625f);
    EXPECT_FLOAT_EQ(engine::smooth_step(10, 20, 3), 20);
}

TEST(MathUtilTest, RepeatAndPingPongWrapNegativeInput) {
    struct Case {
        float t, length, repeated, bounced;
    };
    // Repeat has a period of the length, and ping-pong one of twice the length. With length 4, an
    // input of 5 repeats to 1 but bounces to 8 - 5 = 3, and -1 repeats to 3 but bounces to 1. At 4
    // itself the first is back at 0 while the second is at its peak.
    for (const Case& c : {Case{0, 4, 0, 0}, Case{5, 4, 1, 3}, Case{-1, 4, 3, 1}, Case{8, 4, 0, 0}, Case{4, 4, 0, 4},
                          Case{-4.5f, 4, 3.5f, 3.5f}, Case{13, 4, 1, 3}}) {
        EXPECT_FLOAT_EQ(engine::repeat(c.t, c.length), c.repeated) << c.t;
        EXPECT_FLOAT_EQ(engine::ping_pong(c.t, c.length), c.bounced) << c.t;
    }
    // fmod(-1e-6, 360) + 360 rounds to exactly 360, which must not escape [0, 360).
    EXPECT_LT(engine::repeat(-1e-6f, 360), 360.0f);
}

TEST(MathUtilTest, MoveTowardsAndApproximately) {
    EXPECT_FLOAT_EQ(engine::move_towards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(engine::move_towards(0, -10, 3), -3);
    // Only 1 is left and the step is 3, so the result must be the target itself.
    EXPECT_EQ(engine::move_towards(9, 10, 3), 10.0f);
    EXPECT_TRUE(engine::approximately(0.1f + 0.2f, 0.3f));
    // The tolerance grows with the values: 0.5 is negligible beside a million, while 0.0001 beside
    // 1 is not.
    EXPECT_TRUE(engine::approximately(1e6f, 1e6f + 0.5f));
    EXPECT_FALSE(engine::approximately(1.0f, 1.0001f));
    EXPECT_FALSE(engine::approximately(0.0f, 1e-5f));
}

TEST(Vec3Test, CrossFollowsLeftHandedAxes) {
    EXPECT_EQ(engine::cross(Vec3::right(), Vec3::up()), Vec3::forward());
    EXPECT_EQ(engine::cross(Vec3::up(), Vec3::forward()), Vec3::right());
    EXPECT_EQ(engine::cross(Vec3::forward(), Vec3::right()), Vec3::up());
    EXPECT_EQ(engine::cross(Vec3::up(), Vec3::right()), Vec3::back());
}

TEST(Vec3Test, NormalizedLeavesZeroAlone) {
    // A zero vector has no direction, and dividing by its length would give NaN, so it is returned
    // as it is.
    EXPECT_EQ(Vec3::zero().normalized(), Vec3::zero());
    EXPECT_TRUE(near(Vec3{3, 0, -4}.normalized(), {0.6f, 0, -0.8f}));
    EXPECT_EQ(engine::Vec2::zero().normalized(), engine::Vec2::zero());
    EXPECT_TRUE(engine::is_near(engine::Vec2{0, -5}.normalized(), {0, -1}));
}

TEST(Vec3Test, AngleAndPlaneProjection) {
    EXPECT_FLOAT_EQ(engine::angle(Vec3::right(), Vec3::forward()), 90);
    EXPECT_FLOAT_EQ(engine::angle(Vec3{2, 0, 0}, Vec3{1, 1, 0}), 45);
    EXPECT_FLOAT_EQ(engine::angle(Vec3::up(), Vec3::down()), 180);
    EXPECT_EQ(engine::angle(Vec3::zero(), Vec3::up()), 0);
    // A cosine this close to 1 loses the angle entirely in float acos.
    const float tiny = std::atan(1e-3f) * engine::rad_to_deg;
    // The allowed error is a thousandth of the angle, which is about 0.057 degrees. A fixed
    // tolerance of the usual size could hide a large relative error.
    EXPECT_NEAR(engine::angle(Vec3{1, 0, 0}, Vec3{1, 1e-3f, 0}), tiny, tiny * 1e-3f);

    EXPECT_TRUE(near(engine::project_on_plane({1, 2, 3}, Vec3::up()), {1, 0, 3}));
    // The plane's normal need not have unit length.
    EXPECT_TRUE(near(engine::project_on_plane({1, 2, 3}, {0, -5, 0}), {1, 0, 3}));
    // The dot product 3 over the squared length 2 removes 1.5 * (1, 1, 0), leaving (-0.5, 0.5, 3).
    EXPECT_TRUE(near(engine::project_on_plane({1, 2, 3}, {1, 1, 0}), {-0.5f, 0.5f, 3}));
}

TEST(Vec3Test, MoveTowardsAndLerpDoNotOvershoot) {
    EXPECT_TRUE(near(engine::move_towards({0, 0, 0}, {0, 6, 8}, 5), {0, 3, 4}));
    // The remaining distance is about 1.41, less than the step of 5, so the target is returned
    // exactly.
    EXPECT_EQ(engine::move_towards({0, 5, 7}, {0, 6, 8}, 5), (Vec3{0, 6, 8}));
    EXPECT_EQ(engine::lerp(Vec3{1, 2, 3}, Vec3{3, 4, 5}, 2), (Vec3{3, 4, 5}));
    EXPECT_TRUE(near(engine::lerp(Vec3{1, 2, 3}, Vec3{3, 4, 5}, 0.25f), {1.5f, 2.5f, 3.5f}));
}

TEST(QuatTest, EulerAppliesZThenXThenY) {
    // Each composite row gives a different answer under any other order.
    struct Case {
        Vec3 euler, input, expected;
    };
    // Take {90, 90, 0} on forward: X first turns it down, and Y then leaves down alone. With Y
    // first it would turn right, and X would leave it there.
    for (const Case& c : {
             Case{{0, 90, 0}, Vec3::forward(), Vec3::right()},
             Case{{90, 0, 0}, Vec3::forward(), Vec3::down()},
             Case{{0, 0, 90}, Vec3::right(), Vec3::up()},
             Case{{90, 90, 0}, Vec3::forward(), Vec3::down()},
             Case{{0, 90, 90}, Vec3::up(), Vec3::forward()},
             Case{{90, 0, 90}, Vec3::right(), Vec3::forward()},
         }) {
        EXPECT_TRUE(near(Quat::from_euler(c.euler) * c.input, c.expected)) << "euler " << c.euler;
    }
}

TEST(QuatTest, EulerMatchesAxisMatrixProduct) {
    for (const Vec3& e : {Vec3{30, 45, 60}, Vec3{-20, 200, 75}, Vec3{170, -35, 300}}) {
        // The rightmost matrix acts first, so this product applies Z, then X, then Y.
        const Mat3 m = multiply(multiply(axis_matrix(1, e.y), axis_matrix(0, e.x)), axis_matrix(2, e.z));
        const Quat q = Quat::from_euler(e);
        const std::array<Vec3, 3> basis{Vec3::right(), Vec3::up(), Vec3::forward()};
        for (int col = 0; col < 3; ++col) {
            // Column col of the matrix is where it sends that basis vector.
            const Vec3 expected{static_cast<float>(m[0][col]), static_cast<float>(m[1][col]),
                                static_cast<float>(m[2][col])};
            EXPECT_TRUE(near(q * basis[col], expected)) << "euler " << e << " column " << col;
        }
    }
}

TEST(QuatTest, EulerRoundTripsIntoZeroTo360) {
    struct Case {
        Vec3 input, expected;
    };
    // Several angle triples describe one rotation, and the expected ones are those euler() settles
    // on. An X of 180 comes back as Y and Z of 180. At X = 90 only Y - Z matters, so 30 and 20
    // become 10 and 0; at X = -90 it is Y + Z, giving 50 and 0.
    for (const Case& c : {
             Case{{0, 0, 0}, {0, 0, 0}},
             Case{{10, 20, 30}, {10, 20, 30}},
             Case{{-10, -20, -30}, {350, 340, 330}},
             Case{{45, 370, -90}, {45, 10, 270}},
             Case{{89, 45, 10}, {89, 45, 10}},
             Case{{-89, 120, 250}, {271, 120, 250}},
             Case{{180, 0, 0}, {0, 180, 180}},
             Case{{0, 180, 0}, {0, 180, 0}},
             Case{{90, 30, 20}, {90, 10, 0}},
             Case{{-90, 30, 20}, {270, 50, 0}},
         }) {
        const Quat q = Quat::from_euler(c.input);
        const Vec3 e = q.euler();
        for (float angle : {e.x, e.y, e.z}) {
            EXPECT_GE(angle, 0.0f) << c.input;
            EXPECT_LT(angle, 360.0f) << c.input;
        }
        // Compared as angles, so that 359.9999 counts as close to 0.
        EXPECT_NEAR(engine::delta_angle(e.x, c.expected.x), 0, 1e-3f) << c.input << " gave " << e;
        EXPECT_NEAR(engine::delta_angle(e.y, c.expected.y), 0, 1e-3f) << c.input << " gave " << e;
        EXPECT_NEAR(engine::delta_angle(e.z, c.expected.z), 0, 1e-3f) << c.input << " gave " << e;
        EXPECT_TRUE(near(Quat::from_euler(e), q)) << c.input << " gave " << e;
    }
}

TEST(QuatTest, EulerNearGimbalLockStillRebuildsTheRotation) {
    // Y and Z alone are ill-conditioned this close to X = +-90; only their sum or
    // difference is defined, so the rotation is what must survive the round trip.
    for (const Vec3& input : {Vec3{89.999f, 10, 20}, Vec3{89.9999f, 10, 20}, Vec3{-89.995f, 200, 30},
                              Vec3{90, 0, 45}, Vec3{270, 300, 100}}) {
        const Quat q = Quat::from_euler(input);
        EXPECT_TRUE(near(Quat::from_euler(q.euler()), q)) << input << " gave " << q.euler();
    }
}

TEST(QuatTest, AngleAxisInverseAndNormalized) {
    EXPECT_TRUE(near(Quat::angle_axis(90, {0, 5, 0}) * Vec3::forward(), Vec3::right()));
    EXPECT_TRUE(near(Quat::angle_axis(-90, Vec3::right()) * Vec3::forward(), Vec3::up()));
    // Without an axis there is nothing to turn about, so the result is no rotation.
    EXPECT_EQ(Quat::angle_axis(45, Vec3::zero()), Quat::identity());

    const Quat q = Quat::from_euler({30, 45, 60});
    const Vec3 v{1, -2, 3};
    EXPECT_TRUE(near(q.inverse() * (q * v), v));
    EXPECT_TRUE(near(q * q.inverse(), Quat::identity()));
    // The inverse divides by the squared length: 2 / 4 = 0.5. Merely negating x, y and z would be
    // right for unit quaternions but would give 2 here.
    EXPECT_TRUE(near(Quat{0, 0, 0, 2}.inverse(), {0, 0, 0, 0.5f}));
    // A product applies its right factor first, as nested calls do.
    EXPECT_TRUE(near((q * Quat::angle_axis(20, Vec3::up())) * v, q * (Quat::angle_axis(20, Vec3::up()) * v)));

    EXPECT_EQ((Quat{0, 0, 0, 0}.normalized()), Quat::identity());
    EXPECT_TRUE(near(Quat{0, 3, 0, 4}.normalized(), {0, 0.6f, 0, 0.8f}));
}

// The product as written on paper, summed left to right: what every trace
// recorded so far was computed with.
Quat written_out_product(const Quat& a, const Quat& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

TEST(QuatTest, ProductIsTheWrittenOutFormulaBitForBit) {
    using Bits = std::array<std::uint32_t, 4>;
    // Zeros of both signs are included because they compare equal as floats but differ in their
    // bits. Mixing 1e-8 with -3e7 makes the rounded sum depend on the order of its terms.
    std::vector<Quat> samples{Quat::identity(),          {0.0f, -0.0f, 0.0f, -0.0f}, {-0.0f, 0.0f, -0.0f, 1.0f},
                              Quat::from_euler({30, 45, 60}), {1e-8f, -3e7f, 0.1f, 7.0f},   {0.3f, 0.3f, -0.3f, 0.3f}};
    // And a spread whose sums round differently in every lane.
    std::uint32_t seed = 12345;
    // A fixed seed repeats the same samples in every run. The unsigned arithmetic wraps by
    // definition, and reading the result as signed spreads the values between about -7.2 and 7.2.
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(static_cast<std::int32_t>(seed)) / 3.0e8f;
    };
    for (int i = 0; i < 200; ++i) samples.push_back({next(), next(), next(), next()});
    // Every ordered pair is tried, 206 * 206 = 42,436 in all, and the assertion stops at the first
    // mismatch.
    for (const Quat& a : samples)
        for (const Quat& b : samples)
            ASSERT_EQ(std::bit_cast<Bits>(a * b), std::bit_cast<Bits>(written_out_product(a, b))) << a << " * " << b;
}

TEST(QuatTest, LookRotationAimsForwardAndKeepsUp) {
    struct Case {
        Vec3 forward, up;
    };
    // Neither vector needs unit length, and up need not be perpendicular to forward. The last
    // three rows make them parallel or opposite, where up gives no guidance.
    for (const Case& c : {
             Case{Vec3::forward(), Vec3::up()},
             Case{Vec3::right(), Vec3::up()},
             Case{Vec3::back(), Vec3::up()},
             Case{{1, 1, 1}, Vec3::up()},
             Case{{-2, -3, 0.5f}, Vec3::up()},
             Case{Vec3::right(), {0, 0, 3}},
             Case{{0, -3, 0}, Vec3::up()},
             Case{Vec3::back(), Vec3::back()},
             Case{{0, 2, 0}, Vec3::up()},
         }) {
        const Quat q = Quat::look_rotation(c.forward, c.up);
        const Vec3 f = c.forward.normalized();
        EXPECT_TRUE(near(q * Vec3::forward(), f)) << "forward " << c.forward << " up " << c.up;
        // When up is parallel to forward there is no preferred roll to check.
        const Vec3 want_up = engine::project_on_plane(c.up, f).normalized();
        // An up along forward projects to zero, which normalized() leaves at exactly zero.
        if (want_up != Vec3::zero()) {
            EXPECT_TRUE(near(q * Vec3::up(), want_up)) << "forward " << c.forward << " up " << c.up;
        }
        EXPECT_TRUE(near(q, q.normalized()));
    }
    EXPECT_EQ(Quat::look_rotation(Vec3::forward()), Quat::identity());
    EXPECT_TRUE(near(Quat::look_rotation(Vec3::right()), yaw(90)));
    // A zero forward names no direction and gives the identity.
    EXPECT_EQ(Quat::look_rotation(Vec3::zero()), Quat::identity());
}

TEST(QuatTest, FromToRotationHandlesOppositeDirections) {
    struct Case {
        Vec3 from, to;
    };
    for (const Case& c : {Case{Vec3::forward(), Vec3::right()}, Case{{1, 2, 3}, {-3, 0.5f, 2}},
                          Case{Vec3::right(), Vec3::left()}, Case{Vec3::up(), {0, -4, 0}},
                          Case{{1, 1, 0}, {-2, -2, 0}}}) {
        const Quat q = Quat::from_to_rotation(c.from, c.to);
        EXPECT_TRUE(near(q * c.from.normalized(), c.to.normalized())) << c.from << " -> " << c.to;
        // The turn must also be the shortest one. For opposite directions many axes would serve,
        // so the test fixes only its size, 180 degrees, and not its axis.
        EXPECT_NEAR(engine::angle(Quat::identity(), q), engine::angle(c.from, c.to), 1e-3f);
    }
}

TEST(QuatTest, AngleBetweenRotations) {
    EXPECT_NEAR(engine::angle(Quat::identity(), yaw(90)), 90, 1e-3f);
    // The angle is measured the short way round, so a turn of 270 counts as 90.
    EXPECT_NEAR(engine::angle(Quat::identity(), yaw(270)), 90, 1e-3f);
    EXPECT_NEAR(engine::angle(yaw(30), Quat::from_euler({0, 30, 40})), 40, 1e-3f);
    const Quat q = Quat::from_euler({10, 20, 30});
    // Negating all four parts leaves the rotation the same, so the angle must be 0 and not 360.
    EXPECT_NEAR(engine::angle(q, Quat{-q.x, -q.y, -q.z, -q.w}), 0, 1e-3f);
    EXPECT_TRUE(engine::is_near(q, Quat{-q.x, -q.y, -q.z, -q.w}));
    // cos of 0.005 degrees is 1 in float, so an acos-based angle would say 0.
    EXPECT_NEAR(engine::angle(Quat::identity(), yaw(0.01f)), 0.01f, 1e-5f);
}

TEST(QuatTest, SlerpEndpointsMidpointAndShorterArc) {
    const Quat a = yaw(20);
    const Quat b = yaw(160);
    EXPECT_TRUE(near(engine::slerp(a, b, 0), a));
    EXPECT_TRUE(near(engine::slerp(a, b, 1), b));
    EXPECT_TRUE(near(engine::slerp(a, b, 0.5f), yaw(90)));
    // Values of t outside 0 to 1 are clamped to the ends.
    EXPECT_TRUE(near(engine::slerp(a, b, -2), a));
    EXPECT_TRUE(near(engine::slerp(a, b, 3), b));
    // Constant angular speed: a normalized straight blend would be off by degrees here.
    EXPECT_NEAR(engine::angle(a, engine::slerp(a, b, 0.25f)), 35, 1e-3f);
    // yaw(350) has a negative dot with yaw(10); the long way round would pass through 180.
    EXPECT_TRUE(near(engine::slerp(yaw(10), yaw(350), 0.5f), Quat::identity()));
    // Equal inputs have an angle of zero, where the usual division by its sine would break down.
    EXPECT_TRUE(near(engine::slerp(a, a, 0.5f), a));
}

TEST(QuatTest, RotateTowardsStepsWithoutOvershoot) {
    const Quat from = Quat::identity();
    const Quat to = Quat::from_euler({0, 90, 0});
    const Quat step = engine::rotate_towards(from, to, 30);
    EXPECT_NEAR(engine::angle(from, step), 30, 1e-3f);
    EXPECT_NEAR(engine::angle(step, to), 60, 1e-3f);
    // The target is 90 degrees away and the step is 100, so the target itself is returned, without
    // rounding.
    EXPECT_EQ(engine::rotate_towards(from, to, 100), to);

    Quat current = from;
    // The steps reach 35 and 70 degrees, the third covers the last 20, and the fourth must stay at
    // the target.
    for (int i = 0; i < 4; ++i) current = engine::rotate_towards(current, to, 35);
    EXPECT_EQ(current, to);
}

TEST(RayTest, PointAtMeasuresWorldDistance) {
    // The direction has length 2, yet a distance of 5 moves z from 3 to 8. Using it unnormalized
    // would reach 13.
    const engine::Ray ray{{1, 2, 3}, {0, 0, 2}};
    EXPECT_TRUE(near(ray.point_at(5), {1, 2, 8}));
    EXPECT_TRUE(near(ray.point_at(0), {1, 2, 3}));
}
