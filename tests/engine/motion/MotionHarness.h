/*
 * Gives the motion tests a vector comparison that explains its failures and a scene that is
 * already booted and one frame old when its constructor returns.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/classes/BuiltinClasses.h"
#include "engine/core/SceneObject.h"
#include "tests/engine/core/EngineHarness.h"

namespace motion_test {

using namespace engine;

// Returns an AssertionResult instead of a bool, so EXPECT_TRUE prints both vectors and the
// tolerance.
inline testing::AssertionResult near(const Vec3& actual, const Vec3& expected, float eps) {
    if (is_near(actual, expected, eps)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << actual << " is not within " << eps << " of " << expected;
}

// A scene of tests/data/engine/motion, loaded and run at 60 frames a second
// with the engine's classes and the test's own.
struct MotionScene : engine_test::EngineHarness {
    explicit MotionScene(const std::string& scene, const AddClasses& add_classes = {})
        : EngineHarness(engine_test::engine_data("motion"), [&add_classes](ClassRegistry& registry) {
              register_builtin_classes(registry);
              // A test without classes of its own passes nothing, and an empty callback must not
              // be called.
              if (add_classes) add_classes(registry);
          }) {
        runtime.boot(scene);
        frames(1);
    }

    // Rounds to the nearest frame, so a product just under a whole number does not lose one: 0.5
    // seconds is 30 frames.
    void run(double seconds) { frames(static_cast<std::int64_t>(std::lround(seconds * 60.0))); }
    Vec3 position(const std::string& path) { return object(path).transform().position(); }
};

}  // namespace motion_test
