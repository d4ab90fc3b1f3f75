// A frame of a whole commando mission: the fort of "MiddleEastEndless" with
// the player, 20 soldiers closing in and 6 creatures roaming, every game
// component running, against the bare services such a frame needs (the
// navigation crowd, the physics step with the bodies following their agents,
// and the centre rays of the aiming aids) driven directly, in this program.
// A third case lets the autopilot play the mission, waves and all, from its
// thirtieth second on. Reports the time per frame and the heap allocations
// per steady-state frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "app/GameClasses.h"
#include "commando/missions/WaveSpawner.h"
#include "bench/AllocationCount.h"
#include "engine/binding/ClassRegistry.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quat.h"
#include "engine/navigation/NavMeshGeometry.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/RuntimeOptions.h"
#include "engine/shooter/FpsPlayer.h"

namespace {

using engine::Quat;
using engine::Vec3;

constexpr int soldier_count = 20;
constexpr int creature_count = 6;
// Long enough for the soldiers to cross to the player and surround him.
constexpr int warm_up_frames = 20 * 60;
constexpr float frame_time = 1.0f / 60.0f;

const engine::ClassRegistry& game_classes() {
    static const engine::ClassRegistry registry = [] {
        engine::ClassRegistry made;
        register_game_classes(made);
        return made;
    }();
    return registry;
}

// Soldiers at a ring around the fort, walking in.
Vec3 soldier_start(int i) {
    const float angle = static_cast<float>(i) * 6.2831853f / soldier_count;
    return {std::cos(angle) * 45.0f, 0.0f, std::sin(angle) * 45.0f};
}

// Measures frames after `warm_up` with the player given hit points enough
// that the soldiers' blows never end the mission (a game-over screen would
// be measured instead), and reports the hit points lost meanwhile.
void measure_while_the_player_stands(benchmark::State& state, engine::Runtime& runtime, int warm_up) {
    auto* player = runtime.find_object_of_type<engine::FpsPlayer>();
    constexpr float plenty = 1e6f;
    player->set_hit_points(plenty);
    bench::measure_steady_state(state, warm_up, [&] { runtime.step_frame(); });
    state.counters["hit_points_lost"] = plenty - player->hit_points();
}

void FullMissionFrame(benchmark::State& state) {
    const engine::ContentLibrary content(OUTRIDER_CONTENT_DIR, game_classes());
    engine::Runtime runtime(content);
    runtime.boot("MiddleEastEndless");
    runtime.step_frame();
    // The waves would send and take away soldiers: this frame holds its crowd.
    runtime.find_object_of_type<WaveSpawner>()->set_enabled(false);
    runtime.instantiate(*content.find_template("Commando/Deer"), {-20, 0, 45}, Quat::identity());
    for (int i = 0; i < soldier_count; ++i)
        runtime.instantiate(*content.find_template(i % 2 == 0 ? "Commando/Soldier" : "Commando/RagdollSoldier"),
                            soldier_start(i), Quat::identity());
    measure_while_the_player_stands(state, runtime, warm_up_frames);
}

void AutopilotMissionFrame(benchmark::State& state) {
    const engine::ContentLibrary content(OUTRIDER_CONTENT_DIR, game_classes());
    engine::RuntimeOptions options;
    options.autopilot = true;
    engine::Runtime runtime(content, options);
    runtime.boot("MiddleEastEndless");
    runtime.step_frame();
    measure_while_the_player_stands(state, runtime, 30 * 60);
}

// What the engine's services do in such a frame, without any component: the
// crowd of 26 agents chasing the player, a physics step (50 a second) with a
// kinematic capsule following each agent, and eight centre rays.
void BareServicesFrame(benchmark::State& state) {
    engine::NavMeshGeometry level;
    engine::PhysicsWorld physics;
    const auto add_static = [&](Vec3 center, Vec3 size, engine::NavArea area) {
        level.add_box(center, size, Quat::identity(), area);
        engine::ColliderSettings box;
        box.shape = engine::BoxShape{size};
        physics.add_collider(box, {center, Quat::identity()});
    };
    add_static({0, -0.5f, 0}, {160, 1, 160}, engine::NavArea::walkable);
    for (const Vec3 tower : {Vec3{15, 3, 15}, Vec3{-15, 3, 15}, Vec3{15, 3, -15}, Vec3{-15, 3, -15}})
        add_static(tower, {4, 6, 4}, engine::NavArea::obstacle);
    add_static({0, 1, 15}, {20, 2, 1}, engine::NavArea::obstacle);
    add_static({-15, 1, 0}, {1, 2, 20}, engine::NavArea::obstacle);
    add_static({15, 1, -6}, {1, 2, 8}, engine::NavArea::obstacle);
    engine::NavigationWorld navigation;
    navigation.build_mesh("bench", level);

    struct Walker {
        engine::NavAgentId agent;
        engine::BodyId body;
    };
    std::vector<Walker> walkers;
    const Vec3 player{0, 0, 0};
    for (int i = 0; i < soldier_count + creature_count; ++i) {
        const Vec3 at = i < soldier_count ? soldier_start(i) : Vec3{static_cast<float>(i) * 6 - 150, 0, -45};
        engine::BodySettings body;
        body.is_kinematic = true;
        const engine::BodyId id = physics.add_body(body, {at, Quat::identity()});
        engine::ColliderSettings capsule;
        capsule.shape = engine::CapsuleShape{0.4f, 1.8f};
        capsule.center = {0, 0.9f, 0};
        physics.add_collider(capsule, {at, Quat::identity()}, id);
        // Soldiers stop within reach of the player; creatures stroll far off.
        engine::NavAgentSettings settings;
        settings.stopping_distance = i < soldier_count ? 2.5f : 0.0f;
        walkers.push_back({navigation.add_agent(settings, at), id});
        navigation.set_destination(walkers.back().agent, i < soldier_count ? player : Vec3{-at.x, 0, 45});
    }
    double physics_time = 0.0;
    int hits = 0;
    bench::measure_steady_state(state, warm_up_frames, [&] {
        navigation.update(frame_time);
        physics_time += frame_time;
        while (physics_time >= 0.02) {
            physics_time -= 0.02;
            for (const Walker& walker : walkers) {
                const engine::NavAgentState& agent = navigation.agent_state(walker.agent);
                physics.move_kinematic(walker.body, {agent.position, agent.rotation});
            }
            physics.step();
        }
        for (int ray = 0; ray < 8; ++ray)
            hits += physics.raycast(engine::Ray({0, 1.6f, 0}, {0, 0, 1}), 1000.0f).has_value() ? 1 : 0;
    });
    benchmark::DoNotOptimize(hits);
}

BENCHMARK(FullMissionFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(AutopilotMissionFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BareServicesFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) { return bench::run_counted_benchmarks(argc, argv); }
