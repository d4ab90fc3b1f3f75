/*
 * Checks how a camera maps world points to the view and back to rays, how the main camera is
 * chosen, and which lens settings are accepted. The projection and ray tests build a lone camera
 * in code on a screen of known size, so expected values can be worked out by hand. The last two
 * tests boot the "Street" scene and run one frame before looking up cameras by path. Rays are
 * checked against the forward projection, so the table of projected points underpins the ray tests
 * too.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "tests/TestRuntime.h"
#include "tests/TraceBodies.h"

namespace {

using engine::Camera;
using engine::Vec2;
using engine::Vec3;
using testing_support::bodies;
using testing_support::test_data;
using testing_support::TestRuntime;

engine::RuntimeOptions on_screen(int width, int height) {
    engine::RuntimeOptions options = TestRuntime::default_options();
    options.screen.width = width;
    options.screen.height = height;
    return options;
}

// A runtime with nothing loaded but one camera, made in code.
struct Shot {
    // The field of view goes through the checked setter, so a value outside 0 to 180 would be
    // refused and the camera would keep its earlier one.
    Shot(int width, int height, float field_of_view) : game(test_data("render"), on_screen(width, height)) {
        engine::SceneObject& object = game.runtime.world().create("Camera");
        camera = &object.add_component<Camera>();
        game.runtime.world().wake(object);
        camera->set_field_of_view(field_of_view);
    }
    void place(const Vec3& position, const Vec3& euler) {
        camera->transform().set_position(position);
        camera->transform().set_euler_angles(euler);
    }
    TestRuntime game;
    // Points at a component of an object in the world of `game`, so it must not be used after this
    // Shot is gone.
    Camera* camera = nullptr;
};

// Angles are in degrees, and an empty position or euler means a camera at the origin looking along
// +Z with +Y up.
struct ViewportCase {
    const char* what;
    int width, height;
    float field_of_view;
    Vec3 position, euler;
    Vec3 world;
    Vec3 viewport;  // x, y and the depth in front of the camera
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ViewportCase; failures then show the row's label.
void PrintTo(const ViewportCase& row, std::ostream* out) { *out << row.what; }

class WorldToViewport : public ::testing::TestWithParam<ViewportCase> {};

TEST_P(WorldToViewport, ProjectsOntoTheView) {
    const ViewportCase& row = GetParam();
    Shot shot(row.width, row.height, row.field_of_view);
    shot.place(row.position, row.euler);
    const Vec3 got = shot.camera->world_to_viewport_point(row.world);
    EXPECT_TRUE(engine::is_near(got, row.viewport, 1e-4f)) << row.what << ": got " << got;
}

// A landscape screen of 16:9; with a field of view of 90 the view spans
// x in [-16/9, 16/9] and y in [-1, 1] at a depth of 1.
constexpr float wide = 16.0f / 9.0f;

// Each coordinate is 0.5 + 0.5 * offset / (depth * half extent), where the vertical half extent is
// tan(field of view / 2) and the horizontal one is that times the aspect. At 60 degrees, 10 *
// tan(30) = 5.7735 reaches the top edge. Behind the camera the division by a negative depth flips
// the side: 5 / -10 gives 0.25. With a yaw of 90, the point at z -15 is 10 ahead and 5 to the
// right of a camera at z -10, so x is 0.5 + 2.5 / 17.78, about 0.64.
INSTANTIATE_TEST_SUITE_P(
    Points, WorldToViewport,
    ::testing::Values(
        ViewportCase{"straight ahead", 1920, 1080, 90, {}, {}, {0, 0, 10}, {0.5f, 0.5f, 10}},
        ViewportCase{"top edge", 1920, 1080, 90, {}, {}, {0, 10, 10}, {0.5f, 1, 10}},
        ViewportCase{"a quarter up", 1920, 1080, 90, {}, {}, {0, -5, 10}, {0.5f, 0.25f, 10}},
        ViewportCase{"right edge, by the aspect", 1920, 1080, 90, {}, {}, {10 * wide, 0, 10}, {1, 0.5f, 10}},
        ViewportCase{"left of centre", 1920, 1080, 90, {}, {}, {-5 * wide, 0, 10}, {0.25f, 0.5f, 10}},
        ViewportCase{"behind: mirrored, negative depth", 1920, 1080, 90, {}, {}, {0, 5, -10}, {0.5f, 0.25f, -10}},
        ViewportCase{"portrait screen", 1080, 1920, 90, {}, {}, {10 * 1080.0f / 1920.0f, 0, 10}, {1, 0.5f, 10}},
        ViewportCase{"narrow field of view", 1920, 1080, 60, {}, {}, {0, 5.7735027f, 10}, {0.5f, 1, 10}},
        ViewportCase{"moved camera", 1920, 1080, 90, {3, 4, 5}, {}, {3, 14, 15}, {0.5f, 1, 10}},
        ViewportCase{
            "turned right: looks along +X", 1920, 1080, 90, {0, 1, -10}, {0, 90, 0}, {10, 1, -10}, {0.5f, 0.5f, 10}},
        ViewportCase{"turned right: -Z is on its right",
                     1920,
                     1080,
                     90,
                     {0, 1, -10},
                     {0, 90, 0},
                     {10, 1, -15},
                     {0.5f + 0.5f * 5 / (10 * wide), 0.5f, 10}},
        ViewportCase{"pitched down: +Z is its up", 1920, 1080, 90, {}, {90, 0, 0}, {0, -10, 5}, {0.5f, 0.75f, 10}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(Camera, APointInItsOwnPlaneComesOutFiniteAndFarOffTheView) {
    // The camera stays at the origin, so the point has depth 0 and a plain perspective divide
    // would give infinity for x and NaN (0 / 0) for y.
    Shot shot(1920, 1080, 90);
    const Vec3 got = shot.camera->world_to_viewport_point({3, 0, 0});
    EXPECT_TRUE(std::isfinite(got.x) && std::isfinite(got.y)) << got;
    // The large value must also be positive, keeping the point on its own side; the depth is still
    // reported as 0.
    EXPECT_GT(got.x, 1000.0f);
    EXPECT_FLOAT_EQ(got.y, 0.5f);
    EXPECT_FLOAT_EQ(got.z, 0.0f);
}

TEST(Camera, RaysStartOnTheNearPlaneAndPassThroughTheirPoint) {
    Shot shot(1920, 1080, 90);
    shot.place({1, 2, 3}, {10, 30, 0});
    const engine::Transform& view = shot.camera->transform();

    const engine::Ray centre = shot.camera->viewport_point_to_ray({0.5f, 0.5f});
    EXPECT_TRUE(engine::is_near(centre.origin, view.position() + view.forward() * shot.camera->near(), 1e-5f));
    EXPECT_TRUE(engine::is_near(centre.direction, view.forward(), 1e-5f));

    // The last point lies outside the view, so clamping to the 0 to 1 range would fail here.
    for (const Vec2 point : {Vec2{0, 0}, Vec2{1, 1}, Vec2{0.25f, 0.8f}, Vec2{1.5f, -0.5f}}) {
        const engine::Ray ray = shot.camera->viewport_point_to_ray(point);
        // Compares depth, not distance: the near plane is flat, so a ray towards a corner starts
        // farther from the camera than near() while its depth equals it.
        EXPECT_NEAR(shot.camera->world_to_viewport_point(ray.origin).z, shot.camera->near(), 1e-4f);
        const Vec3 seen = shot.camera->world_to_viewport_point(ray.point_at(40));
        EXPECT_NEAR(seen.x, point.x, 1e-4f) << point;
        EXPECT_NEAR(seen.y, point.y, 1e-4f) << point;
    }
}

TEST(Camera, ScreenPointsArePixelsOfTheScreenSize) {
    Shot shot(1280, 720, 60);
    shot.place({0, 1, 0}, {0, 45, 0});
    const auto same = [](const engine::Ray& a, const engine::Ray& b) {
        return engine::is_near(a.origin, b.origin) && engine::is_near(a.direction, b.direction);
    };
    EXPECT_TRUE(same(shot.camera->screen_point_to_ray({640, 360}), shot.camera->viewport_point_to_ray({0.5f, 0.5f})));
    // Pixel y grows upwards like viewport y: 720 of 720 is the top edge, 1.
    EXPECT_TRUE(same(shot.camera->screen_point_to_ray({0, 720}), shot.camera->viewport_point_to_ray({0, 1})));
    EXPECT_TRUE(same(shot.camera->screen_point_to_ray({320, 180}), shot.camera->viewport_point_to_ray({0.25f, 0.25f})));
    EXPECT_FLOAT_EQ(shot.camera->aspect(), 16.0f / 9.0f);
}

TEST(Camera, TheMainCameraIsOnTheFirstActiveObjectTaggedMainCamera) {
    TestRuntime game(test_data("render"));
    game.boot("Street");
    game.frames(1);
    EXPECT_EQ(Camera::main(game.runtime), &game.component<Camera>("/Rig/Lens"));
    EXPECT_FLOAT_EQ(Camera::main(game.runtime)->field_of_view(), 90.0f);

    // The lens sits below this object and counts as inactive along with its parent.
    game.object("/Rig").set_active(false);
    EXPECT_EQ(Camera::main(game.runtime), nullptr) << "the other tagged camera is inactive";
    // No frame runs between the switch and the lookup, so main() has to reflect the active state
    // at once.
    game.object("/Overhead").set_active(true);
    EXPECT_EQ(Camera::main(game.runtime), &game.component<Camera>("/Overhead"));
}

TEST(Camera, ChangesAreRecordedAndUnusableValuesRefused) {
    TestRuntime game(test_data("render"));
    game.boot("Street");
    game.frames(1);
    Camera& lens = game.component<Camera>("/Rig/Lens");
    // Of these four calls two leave a trace: the repeat changes nothing, and 70.04 still rounds to
    // 70.0, while 70.26 rounds to 70.3.
    lens.set_field_of_view(70);
    lens.set_field_of_view(70);
    // The field of view is traced to a tenth of a degree.
    lens.set_field_of_view(70.04f);
    lens.set_field_of_view(70.26f);
    lens.set_near(1);
    lens.set_far(2000);
    // Both limits are exclusive. NaN compares false with everything, so a test for "too small or
    // too large" alone would let it through.
    for (const float refused : {0.0f, 180.0f, std::numeric_limits<float>::quiet_NaN()}) lens.set_field_of_view(refused);
    lens.set_near(2000);  // not before far
    lens.set_near(0);
    lens.set_far(1);  // not beyond near
    lens.set_far(std::numeric_limits<float>::infinity());
    // Refused values leave the last accepted one in place, and the stored angle keeps its full
    // precision although the trace says 70.3.
    EXPECT_FLOAT_EQ(lens.field_of_view(), 70.26f);
    EXPECT_FLOAT_EQ(lens.near(), 1);
    EXPECT_FLOAT_EQ(lens.far(), 2000);
    // The whole list is compared, so an extra event for a repeated or refused value would fail
    // here.
    EXPECT_EQ(bodies(game.trace.events("camera")), (std::vector<std::string>{
                                                       R"({"event":"camera","path":"/Rig/Lens","field_of_view":70})",
                                                       R"({"event":"camera","path":"/Rig/Lens","field_of_view":70.3})",
                                                       R"({"event":"camera","path":"/Rig/Lens","near":1})",
                                                       R"({"event":"camera","path":"/Rig/Lens","far":2000})",
                                                   }));
    // Three angles, two near and two far values were refused, in that order, so index 3 is the
    // first near error and 5 the first far one. The count is asserted because the lines below
    // index into the list.
    const auto errors = game.trace.matching({R"("level":"error")", "Camera on /Rig/Lens: "});
    ASSERT_EQ(errors.size(), 7u);
    EXPECT_NE(errors[0].find("field_of_view 0 refused, expected degrees between 0 and 180"), std::string::npos);
    EXPECT_NE(errors[3].find("near 2000 refused, expected a distance above 0 and below far"), std::string::npos);
    EXPECT_NE(errors[5].find("far 1 refused, expected a finite distance beyond near"), std::string::npos);
}

}  // namespace
