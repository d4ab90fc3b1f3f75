// 500 cars on four wheels each, driving in circles through 2000 trigger
// zones: one physics step of our PhysicsWorld (wheels, step, trigger follow-up,
// contact events, reading poses back) against the same cars as Bullet's own
// raycast vehicles in a bare Bullet world. Reports the time per step and the
// heap allocations per steady-state step, counted at malloc: Bullet's pairs
// as cars meet new zones come from the blocks of earlier steps, on both sides.
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/AllocationCount.h"
#include "engine/binding/ClassRegistry.h"
#include "engine/classes/BuiltinClasses.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/math/Quat.h"
#include "engine/motion/WheelCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/RuntimeOptions.h"

namespace {

// The constants from here to the wheel mounts feed both the engine scenes and the Bullet one, so a
// value changed here keeps them comparable. The component scene takes from them only counts,
// places, torque and steering; its masses, springs and shapes come from its templates.
constexpr int car_count = 500;
constexpr int trigger_count = 2000;
// With 2.8 m between the axles and 15 degrees of steering, a car that doesn't slip turns on a
// radius of about 2.8 / tan(15°) = 10.5 m, so its circle of some 21 m fits in the 30 m between
// starts.
constexpr float spacing = 30.0f;  // between car circles
// 500 cars in rows of 23 fill 21 rows and 17 places of the next, so starts reach x = 660 and z =
// 630, inside the ground that spans -70 to 730.
constexpr int columns = 23;
constexpr float chassis_mass = 1500.0f;
constexpr float drag = 0.3f;
constexpr float motor_torque = 300.0f;
constexpr float steer_degrees = 15.0f;
constexpr float wheel_radius = 0.35f;
constexpr float suspension = 0.3f;
// At rest a wheel carries about 1500 * 9.81 / 4 = 3679 N, which presses this spring in by roughly
// 0.105 m of its 0.3 m.
constexpr float spring = 35000.0f;
constexpr float damper = 4500.0f;
constexpr int warm_up_steps = 150;
// Order matters: the loops below steer indices 0 and 1, the mounts at positive z, and drive
// indices 2 and 3.
const std::array<engine::Vec3, 4> wheel_mounts{
    {{-0.8f, -0.2f, 1.4f}, {0.8f, -0.2f, 1.4f}, {-0.8f, -0.2f, -1.4f}, {0.8f, -0.2f, -1.4f}}};

// Fills a row along x before moving on in z: car 24 has column 1 and row 1 and starts at (30, 1,
// 30).
engine::Vec3 car_start(int i) {
    return {static_cast<float>(i % columns) * spacing, 1.0f, static_cast<float>(i / columns) * spacing};
}

// Two lattice steps make 30.6 m against 30 m between cars, so the zones shift by 0.6 m from one
// car to the next and the cars don't all meet them at the same point of their circles.
engine::Vec3 trigger_position(int i) {
    // A 45 x 45 lattice over the same ground, offset so many sit on car circles.
    return {static_cast<float>(i % 45) * 15.3f - 5.0f, 1.0f, static_cast<float>(i / 45) * 15.3f - 5.0f};
}

void OurPhysicsWorld(benchmark::State& state) {
    using namespace engine;
    PhysicsWorld world;
    ColliderSettings ground;
    // Sizes here are full lengths, where Bullet's box takes halves. A 1 m thick slab centred at
    // -0.5 puts the driving surface at y = 0.
    ground.shape = BoxShape{{800, 1, 800}};
    world.add_collider(ground, {{330, -0.5f, 330}, Quat::identity()});
    for (int i = 0; i < trigger_count; ++i) {
        ColliderSettings zone;
        zone.shape = BoxShape{{2, 2, 2}};
        zone.is_trigger = true;
        zone.user = static_cast<std::uint64_t>(i);
        world.add_collider(zone, {trigger_position(i), Quat::identity()});
    }
    std::vector<BodyId> cars;
    std::vector<WheelId> wheels;
    for (int i = 0; i < car_count; ++i) {
        BodySettings settings;
        settings.mass = chassis_mass;
        settings.drag = drag;
        // The centre of mass lies 0.3 m below the body's origin. The Bullet scene gets the same by
        // shifting shape, start and wheels.
        settings.center_of_mass = Vec3{0, -0.3f, 0};
        const BodyId car = world.add_body(settings, {car_start(i), Quat::identity()});
        ColliderSettings chassis;
        chassis.shape = BoxShape{{1.8f, 0.6f, 4.2f}};
        world.add_collider(chassis, {}, car);
        for (std::size_t w = 0; w < wheel_mounts.size(); ++w) {
            WheelSettings wheel;
            wheel.center = wheel_mounts[w];
            wheel.radius = wheel_radius;
            wheel.suspension_distance = suspension;
            wheel.spring = spring;
            wheel.damper = damper;
            const WheelId id = world.add_wheel(car, wheel);
            // Torque and steering are set once; the measured loop doesn't touch them, so it times
            // no control code.
            world.set_motor_torque(id, w >= 2 ? motor_torque : 0.0f);
            world.set_steer_angle(id, w < 2 ? steer_degrees : 0.0f);
            wheels.push_back(id);
        }
        cars.push_back(car);
    }
    float checksum = 0.0f;
    std::int64_t events = 0;
    bench::measure_steady_state(state, warm_up_steps, [&] {
        world.step();
        // Reading the poses back is part of the measured work, and summing them into a value used
        // after the loop keeps the compiler from dropping the reads.
        for (const BodyId car : world.moved_bodies()) checksum += world.body_pose(car).position.x;
        for (const WheelId wheel : wheels) checksum += world.wheel_state(wheel).position.y;
        events += static_cast<std::int64_t>(world.contact_events().size());
    });
    benchmark::DoNotOptimize(checksum);
    // The callback counts events during warm-up too, so the warm-up steps belong in the divisor:
    // 850 iterations are divided as 1000 steps.
    state.counters["events_per_step"] =
        static_cast<double>(events) / static_cast<double>(state.iterations() + warm_up_steps);
}

// The same scene as content: templates of bench/content/templates/Physics
// instantiated into a runtime whose frames (at 50 per second, one physics
// step each) run the components, the step and the transform syncing.
void OurComponentsFrame(benchmark::State& state) {
    using namespace engine;
    ClassRegistry registry;
    register_builtin_classes(registry);
    const ContentLibrary content(OUTRIDER_BENCH_CONTENT, registry);
    RuntimeOptions options;
    options.target_frame_rate = 50;
    Runtime runtime(content, options);
    runtime.boot();
    runtime.step_frame();
    auto spawn = [&](const char* path, const Vec3& position) -> SceneObject& {
        return runtime.instantiate(*content.find_template(path), position, Quat::identity());
    };
    spawn("Physics/Ground", {330, -0.5f, 330});
    for (int i = 0; i < trigger_count; ++i) spawn("Physics/Zone", trigger_position(i));
    for (int i = 0; i < car_count; ++i) {
        SceneObject& car = spawn("Physics/Car", car_start(i));
        // The order of the template's children stands in for the wheel index: the first two steer
        // and the later ones drive. Each child has to carry a WheelCollider.
        for (std::size_t w = 0; w < car.children().size(); ++w) {
            auto* wheel = car.children()[w]->get_component<WheelCollider>();
            wheel->set_motor_torque(w >= 2 ? motor_torque : 0.0f);
            wheel->set_steer_angle(w < 2 ? steer_degrees : 0.0f);
        }
    }
    bench::measure_steady_state(state, warm_up_steps, [&] { runtime.step_frame(); });
}

// The same scene written against Bullet directly, with its raycast vehicle.
void BareBulletWorld(benchmark::State& state) {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // The world keeps plain pointers to the four objects above and doesn't own them. Declared last
    // of the five, it is destroyed before them.
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setGravity(btVector3(0, -9.81f, 0));
    // Bullet otherwise recomputes the bounds of every object in each step. With this off it skips
    // inactive ones, which is what the sleeping state given to the zones below is for.
    world.setForceUpdateAllAabbs(false);

    // Bullet's vehicle only stands on rigid bodies.
    btBoxShape ground_shape(btVector3(400, 0.5f, 400));
    // A mass of zero makes the body static in Bullet.
    btRigidBody::btRigidBodyConstructionInfo ground_info(0.0f, nullptr, &ground_shape);
    ground_info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(330, -0.5f, 330));
    btRigidBody ground(ground_info);
    world.addRigidBody(&ground);

    btBoxShape zone_shape(btVector3(1, 1, 1));
    std::vector<std::unique_ptr<btCollisionObject>> zones;
    for (int i = 0; i < trigger_count; ++i) {
        auto zone = std::make_unique<btCollisionObject>();
        zone->setCollisionShape(&zone_shape);
        const engine::Vec3 p = trigger_position(i);
        zone->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
        // Overlaps with a zone are still found, but the solver doesn't push the car away.
        zone->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        // The mask leaves out the static group, so zones form no pairs with each other or with the
        // ground.
        world.addCollisionObject(zone.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        zone->forceActivationState(ISLAND_SLEEPING);
        zones.push_back(std::move(zone));
    }

    btBoxShape chassis_shape(btVector3(0.9f, 0.3f, 2.1f));
    btDefaultVehicleRaycaster raycaster(&world);
    btRaycastVehicle::btVehicleTuning tuning;
    // Bullet multiplies the suspension force by the chassis mass, so spring and damper are divided
    // by it first: 35000 / 1500 = 23.3 and 4500 / 1500 = 3.
    tuning.m_suspensionStiffness = spring / chassis_mass;
    tuning.m_suspensionDamping = damper / chassis_mass;
    tuning.m_suspensionCompression = damper / chassis_mass;
    tuning.m_maxSuspensionTravelCm = suspension * 100.0f;
    std::vector<std::unique_ptr<btCompoundShape>> compounds;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;
    // Bullet scales velocity by (1 - damping)^dt in each step. Solving for a factor of 1 / (1 +
    // 0.02 * 0.3) = 1 / 1.006 per 0.02 s step gives a damping of about 0.259.
    const btScalar damping = 1.0f - std::pow(1.0f / (1.0f + 0.02f * drag), 1.0f / 0.02f);
    for (int i = 0; i < car_count; ++i) {
        auto compound = std::make_unique<btCompoundShape>(false, 1);
        // Bullet takes a body's origin as its centre of mass, so the box is raised by 0.3 m inside
        // a compound. The start height drops and the wheel mounts rise by the same amount, which
        // leaves the car where the engine's scene has it.
        compound->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.3f, 0)), &chassis_shape);
        btVector3 inertia;
        // Without this the inertia would stay zero, which Bullet reads as a body that can't
        // rotate, and the cars would not turn.
        compound->calculateLocalInertia(chassis_mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(chassis_mass, nullptr, compound.get(), inertia);
        const engine::Vec3 p = car_start(i);
        info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y - 0.3f, p.z));
        auto body = std::make_unique<btRigidBody>(info);
        body->setDamping(damping, 0.0f);
        body->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(body.get());
        auto vehicle = std::make_unique<btRaycastVehicle>(tuning, body.get(), &raycaster);
        // Axis indices for right, up and forward: x, y and z.
        vehicle->setCoordinateSystem(0, 1, 2);
        for (std::size_t w = 0; w < wheel_mounts.size(); ++w) {
            const engine::Vec3 m = wheel_mounts[w];
            vehicle->addWheel(btVector3(m.x, m.y + 0.3f, m.z), btVector3(0, -1, 0), btVector3(-1, 0, 0), suspension,
                              wheel_radius, tuning, w < 2);
            // Bullet expects a force at the contact, not a torque: 300 / 0.35 is about 857 N on
            // each rear wheel.
            vehicle->applyEngineForce(w >= 2 ? motor_torque / wheel_radius : 0.0f, static_cast<int>(w));
            vehicle->setSteeringValue(w < 2 ? steer_degrees * engine::deg_to_rad : 0.0f, static_cast<int>(w));
        }
        // Registered as an action, the vehicle is updated by the world within each step; otherwise
        // its wheels would do nothing.
        world.addAction(vehicle.get());
        compounds.push_back(std::move(compound));
        bodies.push_back(std::move(body));
        vehicles.push_back(std::move(vehicle));
    }
    float checksum = 0.0f;
    bench::measure_steady_state(state, warm_up_steps, [&] {
        // Zero substeps makes Bullet take exactly one step of the given length, with no
        // accumulated time or interpolation.
        world.stepSimulation(0.02f, 0, 0.02f);
        for (const auto& body : bodies) checksum += body->getWorldTransform().getOrigin().x();
        for (const auto& vehicle : vehicles) {
            for (int w = 0; w < vehicle->getNumWheels(); ++w)
                checksum += vehicle->getWheelInfo(w).m_worldTransform.getOrigin().y();
        }
    });
    benchmark::DoNotOptimize(checksum);
    // The world outlives the vehicles, bodies and zones, which are declared after it, and its
    // destructor visits whatever is still registered. Everything is therefore taken out first.
    for (const auto& vehicle : vehicles) world.removeAction(vehicle.get());
    for (const auto& body : bodies) world.removeRigidBody(body.get());
    for (const auto& zone : zones) world.removeCollisionObject(zone.get());
    world.removeRigidBody(&ground);
}

// The library calls the function again with more iterations until a run lasts long enough, and
// each call builds and warms up a new scene.
BENCHMARK(OurPhysicsWorld)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(OurComponentsFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BareBulletWorld)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

int main(int argc, char** argv) { return bench::run_counted_benchmarks(argc, argv); }
