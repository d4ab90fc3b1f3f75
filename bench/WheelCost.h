#pragma once

// What the wheel model costs in a benchmark's world: once the frames are
// measured, the wheels' part of a physics step runs on its own, again and
// again from the poses the frames left, and the time it takes is reported
// per wheel and step. The world's velocities are of no use afterwards.

#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/core/World.h"
#include "engine/motion/PhysicsScene.h"
#include "engine/motion/WheelCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/Runtime.h"

namespace bench {

inline void report_wheel_cost(benchmark::State& state, engine::Runtime& runtime) {
    constexpr int steps = 500;
    int wheels = 0;
    int grounded = 0;
    runtime.world().for_each_object_of_type<engine::WheelCollider>([&](engine::WheelCollider& wheel) {
        if (wheel.attached_rigid_body() == nullptr) return;
        ++wheels;
        if (wheel.is_grounded()) ++grounded;
    });
    engine::PhysicsWorld& physics = engine::PhysicsScene::of(runtime).world();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < steps; ++i) physics.update_wheels();
    const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    state.counters["wheels"] = wheels;
    state.counters["grounded"] = grounded;
    state.counters["us_per_wheel_step"] = wheels == 0 ? 0.0 : spent.count() / (steps * static_cast<double>(wheels));
}

}  // namespace bench
