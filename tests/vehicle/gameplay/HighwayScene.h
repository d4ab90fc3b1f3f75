/*
 * Gives the highway tests a booted scene and the checks for where pooled objects land. A
 * HighwayScene boots the Highway scene with a chosen random seed and runs one frame, so a test
 * begins with the scene already under way. Tests then call start_traffic or start_coins to hand a
 * pool the vehicle and fill it, place objects by hand, and either run frames or call the pool
 * directly. is_lane and whole_ahead judge the resulting positions.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/content/ContentLibrary.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/motion/RigidBody.h"
#include "tests/TestRuntime.h"
#include "vehicle/gameplay/CoinsPooling.h"
#include "vehicle/gameplay/TrafficPooling.h"

namespace highway_test {

// tests/data/traffic's highway at 50 frames a second, one physics step a
// frame; the tests play the spawner's part.
struct HighwayScene {
    // options is static, so it can be called here while the scene object is still being built.
    explicit HighwayScene(std::uint32_t seed = 1) : run(testing_support::test_data("traffic"), options(seed)) {
        run.boot("Highway");
        run.frames(1);
    }

    static engine::RuntimeOptions options(std::uint32_t seed) {
        engine::RuntimeOptions o = testing_support::TestRuntime::default_options();
        o.target_frame_rate = 50;
        o.seed = seed;
        return o;
    }

    engine::SceneObject& player() { return run.object("/Player"); }
    TrafficPooling& traffic() { return run.component<TrafficPooling>("/Traffic"); }
    CoinsPooling& coins() { return run.component<CoinsPooling>("/Coins"); }

    TrafficPooling& start_traffic() {
        // The vehicle has to be set before Initializing, because the first placements are measured
        // from its position.
        traffic().player = player();
        traffic().Initializing();
        return traffic();
    }
    CoinsPooling& start_coins() {
        coins().player = player();
        coins().Initializing();
        return coins();
    }
    engine::SceneObject& car(std::size_t i) { return *traffic().pooledObjects.at(i); }
    engine::SceneObject& spawn_car(const engine::Vec3& at) {
        return run.runtime.instantiate(*run.content.find_template("Car"), at, engine::Quat::identity());
    }
    // Also puts the vehicle back at x = 0 and height 1, whatever they were before.
    void move_player_z(float z) { player().transform().set_position({0.0f, 1.0f, z}); }
    void frames(std::int64_t count) { run.frames(count); }

    testing_support::TestRuntime run;
};

// Exact comparison works because the three lane values have no rounding as floats.
inline bool is_lane(float x) { return x == -4.0f || x == 0.0f || x == 4.0f; }

// Ahead of `from` by a whole number of units in [min, max).
inline testing::AssertionResult whole_ahead(float z, float from, int min, int max) {
    // The floor test is exact, so it suits whole-number values of from: z = 139 from 40 is 99
    // ahead and passes for [75, 350).
    const float ahead = z - from;
    if (ahead >= static_cast<float>(min) && ahead < static_cast<float>(max) && ahead == std::floor(ahead))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << z << " is " << ahead << " ahead of " << from << ", not a whole number in ["
                                       << min << ", " << max << ")";
}

}  // namespace highway_test
