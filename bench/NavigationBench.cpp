// 200 agents crossing a floor between pillars, each sent somewhere new when it
// arrives: one update of our NavigationWorld against a bare Detour crowd on
// the same navigation mesh. Reports the time per update and the heap
// allocations per steady-state update (0 for ours).
#include <DetourCrowd.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/AllocationCount.h"
#include "engine/binding/ClassRegistry.h"
#include "engine/classes/BuiltinClasses.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quat.h"
#include "engine/motion/NavMeshAgent.h"
#include "engine/navigation/DetourMesh.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/runtime/Runtime.h"

namespace {

using engine::Vec3;

constexpr int agent_count = 200;
constexpr float dt = 1.0f / 60.0f;
constexpr int warm_up_updates = 120;

// The pillar centres form a 6 by 6 grid 12 units apart, from -30 to 30 on both axes; i = 7 gives
// column 1, row 1 and so x = z = 12 - 30 = -18.
engine::NavMeshGeometry pillar_hall() {
    engine::NavMeshGeometry level;
    level.add_box({0, -0.5f, 0}, {80, 1, 80}, engine::Quat::identity(), engine::NavArea::walkable);
    for (int i = 0; i < 36; ++i) {
        const Vec3 center{static_cast<float>(i % 6) * 12.0f - 30.0f, 1.0f, static_cast<float>(i / 6) * 12.0f - 30.0f};
        level.add_box(center, {2, 2, 2}, engine::Quat::identity(), engine::NavArea::obstacle);
    }
    return level;
}

// The same destinations in the same order for both crowds.
struct Destinations {
    // The fixed seed restarts the sequence for each new Destinations, so each benchmark draws the
    // same points.
    std::uint32_t state = 12345;
    Vec3 next() {
        auto coordinate = [this] {
            state = state * 1664525u + 1013904223u;
            // The shift drops the low 8 bits, the least random ones of such a generator, and
            // leaves 24, which a float holds exactly. Dividing by 2^24 gives a fraction from 0 to
            // just under 1, and the scaling spreads it over -35 to 35: a fraction of 0.25 becomes
            // 17.5 - 35 = -17.5.
            return static_cast<float>(state >> 8) / static_cast<float>(1u << 24) * 70.0f - 35.0f;
        };
        const float x = coordinate();
        return {x, 0.0f, coordinate()};
    }
};

// Agent 45 falls in column 5, row 2: x = 16.5 - 33 = -16.5 and z = 12 - 33 = -21.
Vec3 start(int i) {
    return {static_cast<float>(i % 20) * 3.3f - 33.0f, 0.0f, static_cast<float>(i / 20) * 6.0f - 33.0f};
}

// Compares squared distances on the ground plane, so no square root is needed and a difference in
// height does not count. Offsets of 0.3 and 0.3 give 0.18, below 0.25, and count as arrived.
bool arrived(const Vec3& position, const Vec3& target) {
    const float dx = position.x - target.x;
    const float dz = position.z - target.z;
    return dx * dx + dz * dz < 0.5f * 0.5f;
}

void OurNavigationWorld(benchmark::State& state) {
    engine::NavigationWorld navigation;
    navigation.build_mesh("bench", pillar_hall());
    Destinations destinations;
    std::vector<engine::NavAgentId> agents;
    std::vector<Vec3> targets;
    for (int i = 0; i < agent_count; ++i) {
        // agents and targets stay parallel: entry i of both belongs to the same agent. The first
        // 200 points go out in agent order; later ones go to whichever agent arrives next.
        agents.push_back(navigation.add_agent({}, start(i)));
        targets.push_back(destinations.next());
        navigation.set_destination(agents.back(), targets.back());
    }
    // Summing what is read, and handing the sum to DoNotOptimize, keeps the compiler from dropping
    // the reads.
    float checksum = 0.0f;
    bench::measure_steady_state(state, warm_up_updates, [&] {
        navigation.update(dt);
        for (std::size_t i = 0; i < agents.size(); ++i) {
            const engine::NavAgentState& agent = navigation.agent_state(agents[i]);
            checksum += agent.position.x + agent.rotation.y;
            if (arrived(agent.position, targets[i])) {
                targets[i] = destinations.next();
                navigation.set_destination(agents[i], targets[i]);
            }
        }
    });
    benchmark::DoNotOptimize(checksum);
}

// The same walk as content: the hall and 200 walkers of
// bench/content/templates/Physics in a runtime, each frame running the
// agents' components, the navigation update and the transform syncing.
void OurAgentsFrame(benchmark::State& state) {
    using namespace engine;
    ClassRegistry registry;
    register_builtin_classes(registry);
    const ContentLibrary content(OUTRIDER_BENCH_CONTENT, registry);
    Runtime runtime(content);
    runtime.boot();
    runtime.step_frame();
    runtime.instantiate(*content.find_template("Physics/Hall"), {}, Quat::identity());
    Destinations destinations;
    std::vector<NavMeshAgent*> agents;
    std::vector<Vec3> targets;
    for (int i = 0; i < agent_count; ++i) {
        SceneObject& walker = runtime.instantiate(*content.find_template("Physics/Walker"), start(i), Quat::identity());
        agents.push_back(walker.get_component<NavMeshAgent>());
        targets.push_back(destinations.next());
    }
    // The destinations wait until the walkers have been through one frame.
    runtime.step_frame();
    for (int i = 0; i < agent_count; ++i)
        agents[static_cast<std::size_t>(i)]->set_destination(targets[static_cast<std::size_t>(i)]);
    bench::measure_steady_state(state, warm_up_updates, [&] {
        runtime.step_frame();
        for (std::size_t i = 0; i < agents.size(); ++i)
            if (arrived(agents[i]->transform().position(), targets[i])) {
                targets[i] = destinations.next();
                agents[i]->set_destination(targets[i]);
            }
    });
}

void BareDetourCrowd(benchmark::State& state) {
    const auto mesh = engine::NavMesh::build(pillar_hall());
    dtCrowd* crowd = dtAllocCrowd();
    // The crowd has room for exactly the agents added below, and it keeps a pointer to the mesh,
    // which must outlive it. The 2.0 is the largest agent radius, from which Detour also derives
    // the search box that send() uses.
    crowd->init(agent_count, 2.0f, engine::detour_mesh(*mesh));
    const engine::NavAgentSettings settings;
    // Zeroing leaves queryFilterType at 0, the same filter index that send() looks up.
    dtCrowdAgentParams params{};
    params.radius = settings.radius;
    params.height = settings.height;
    params.maxAcceleration = settings.acceleration;
    params.maxSpeed = settings.speed;
    params.collisionQueryRange = settings.radius * 12.0f;
    params.pathOptimizationRange = settings.radius * 30.0f;
    params.separationWeight = 2.0f;
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                         DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    Destinations destinations;
    std::vector<int> agents;
    std::vector<Vec3> targets;
    // Detour wants a polygon and a point on the mesh, so the drawn point is first snapped to the
    // nearest polygon. Passing the address of x as a float[3] relies on Vec3 holding x, y and z as
    // consecutive floats.
    auto send = [&](std::size_t i) {
        targets[i] = destinations.next();
        dtPolyRef ref = 0;
        Vec3 nearest;
        crowd->getNavMeshQuery()->findNearestPoly(&targets[i].x, crowd->getQueryHalfExtents(), crowd->getFilter(0),
                                                  &ref, &nearest.x);
        crowd->requestMoveTarget(agents[i], ref, &nearest.x);
    };
    for (int i = 0; i < agent_count; ++i) {
        const Vec3 p = start(i);
        agents.push_back(crowd->addAgent(&p.x, &params));
        // send() writes targets[i] and reads agents[i], so both entries must exist before the
        // call.
        targets.emplace_back();
        send(agents.size() - 1);
    }
    float checksum = 0.0f;
    bench::measure_steady_state(state, warm_up_updates, [&] {
        crowd->update(dt, nullptr);
        for (std::size_t i = 0; i < agents.size(); ++i) {
            const float* p = crowd->getAgent(agents[i])->npos;
            checksum += p[0];
            if (arrived({p[0], p[1], p[2]}, targets[i])) send(i);
        }
    });
    benchmark::DoNotOptimize(checksum);
    // Pairs with dtAllocCrowd; a raw pointer has no destructor to do it, and mesh is still alive
    // here.
    dtFreeCrowd(crowd);
}

BENCHMARK(OurNavigationWorld)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(OurAgentsFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BareDetourCrowd)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) { return bench::run_counted_benchmarks(argc, argv); }
