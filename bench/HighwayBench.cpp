// The highway at full load: traffic cars on four wheels each, driving on
// the road ring among 2000 coin triggers, recycled ahead of a vehicle that
// cruises along +z; one frame at 50 per second, one physics step each.
//
// OurHighwayFrame runs the game's own pools and traffic-car components in a
// runtime (content of bench/content/highway). BareBulletHighway
// is the same load written against Bullet directly, with Bullet's stock
// raycast vehicle, its ghost objects for the cars' overlap zones and the
// same per-car logic (forward ray, speed governor, recycling). Both report
// the heap allocations per steady frame.
#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "app/GameClasses.h"
#include "bench/AllocationCount.h"
#include "bench/WheelCost.h"
#include "engine/binding/ClassRegistry.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/math/Quat.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/RuntimeOptions.h"
#include "vehicle/gameplay/CoinsPooling.h"
#include "vehicle/gameplay/RoadPooling.h"
#include "vehicle/gameplay/TrafficPooling.h"

namespace {

constexpr int coin_count = 2000;
constexpr int lane_count = 30;
constexpr float lane_spacing = 3.0f;
constexpr int segment_count = 5;
constexpr float segment_length = RoadPooling::ring_length / segment_count;
constexpr float cruise_per_step = 15.0f * 0.02f;  // the vehicle's 15 units a second
constexpr float traffic_distance = 600.0f;
constexpr float coin_distance = 5100.0f;  // every placement lands within it
constexpr float road_distance = 10.0f;
constexpr int warm_up_frames = 250;

float lane_x(int i) { return (static_cast<float>(i) - (lane_count - 1) * 0.5f) * lane_spacing; }

void OurHighwayFrame(benchmark::State& state) {
    using namespace engine;
    const auto cars = static_cast<int>(state.range(0));
    ClassRegistry registry;
    register_game_classes(registry);
    const ContentLibrary content(OUTRIDER_BENCH_CONTENT "/highway", registry);
    RuntimeOptions options;
    options.target_frame_rate = 50;
    Runtime runtime(content, options);
    runtime.boot();
    runtime.step_frame();
    World& world = runtime.world();

    SceneObject& player = world.create("Player");
    player.set_tag("Player");
    player.transform().set_position({0.0f, 1.0f, 20.0f});
    std::vector<Ref<SceneObject>> lanes;
    for (int i = 0; i < lane_count; ++i) {
        SceneObject& lane = world.create("Lane");
        lane.transform().set_position({lane_x(i), 0.0f, 0.0f});
        lanes.emplace_back(lane);
    }
    auto& road = world.create("Road").add_component<RoadPooling>();
    for (int i = 1; i <= segment_count; ++i) {
        road.road.emplace_back(runtime.instantiate(
            *content.find_template("Road"), {0.0f, 0.0f, segment_length * static_cast<float>(i)}, Quat::identity()));
    }
    road.distance = road_distance;
    auto& traffic = world.create("Traffic").add_component<TrafficPooling>();
    traffic.trafficCars.assign(static_cast<std::size_t>(cars), content.find_template("Car"));
    traffic.trafficCarsSpawnLines = lanes;
    traffic.distance = traffic_distance;
    auto& coins = world.create("Coins").add_component<CoinsPooling>();
    coins.coins.assign(coin_count, content.find_template("Coin"));
    coins.trafficCarsSpawnLines = lanes;
    coins.distance = coin_distance;
    road.player = traffic.player = coins.player = player;
    // Made by create, the pools come to life only when woken, as a scene's do.
    for (SceneObject* pool : {&road.object(), &traffic.object(), &coins.object()}) world.wake(*pool);
    road.Initializing();
    traffic.Initializing();
    coins.Initializing();

    bench::measure_steady_state(state, warm_up_frames, [&] {
        Transform& at = player.transform();
        at.set_position(at.position() + Vec3{0.0f, 0.0f, cruise_per_step});
        runtime.step_frame();
    });
    bench::report_wheel_cost(state, runtime);
}

// ---------------------------------------------------------------------------
// The same highway on bare Bullet.

constexpr float chassis_mass = 1200.0f;
constexpr float engine_torque = 420.0f;
constexpr float brake_torque = 1600.0f;
constexpr float wheel_radius = 0.34f;
constexpr float suspension = 0.3f;
constexpr float spring = 48000.0f;
constexpr float damper = 4800.0f;
constexpr float body_height = 0.9f;
const btVector3 chassis_half{0.9f, 0.5f, 2.2f};
const std::array<btVector3, 4> wheel_mounts{
    {{-0.75f, -0.31f, 1.51f}, {0.75f, -0.31f, 1.51f}, {-0.75f, -0.31f, -1.51f}, {0.75f, -0.31f, -1.51f}}};

struct BareCar {
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btRaycastVehicle> vehicle;
    std::unique_ptr<btGhostObject> overlap;
    float limit = 50.0f;
};

class BareHighway {
public:
    explicit BareHighway(int cars) : world_(&dispatcher_, &broadphase_, &solver_, &configuration_) {
        world_.setGravity(btVector3(0, -9.81f, 0));
        world_.setForceUpdateAllAabbs(false);
        broadphase_.getOverlappingPairCache()->setInternalGhostPairCallback(&ghost_pairs_);
        for (int i = 1; i <= segment_count; ++i) {
            btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, &segment_shape_);
            info.m_startWorldTransform.setIdentity();
            info.m_startWorldTransform.setOrigin(btVector3(0, -0.5f, segment_length * (static_cast<float>(i) - 0.5f)));
            segments_.push_back(std::make_unique<btRigidBody>(info));
            world_.addRigidBody(segments_.back().get());
        }
        for (int i = 0; i < coin_count; ++i) {
            auto coin = std::make_unique<btCollisionObject>();
            coin->setCollisionShape(&coin_shape_);
            coin->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            coin->getWorldTransform().setOrigin(btVector3(random_lane(), 0.0f, player_z_ + ahead(100, 5000)));
            // Coins meet only the player's vehicle, as the game's layers say.
            world_.addCollisionObject(coin.get(), btBroadphaseProxy::SensorTrigger,
                                      btBroadphaseProxy::CharacterFilter);
            coins_.push_back(std::move(coin));
        }
        btVector3 inertia;
        chassis_shape_.calculateLocalInertia(chassis_mass, inertia);
        tuning_.m_suspensionStiffness = spring / chassis_mass;
        tuning_.m_suspensionDamping = damper / chassis_mass;
        tuning_.m_suspensionCompression = damper / chassis_mass;
        tuning_.m_maxSuspensionTravelCm = suspension * 100.0f;
        for (int i = 0; i < cars; ++i) {
            BareCar car;
            btRigidBody::btRigidBodyConstructionInfo info(chassis_mass, nullptr, &chassis_shape_, inertia);
            info.m_startWorldTransform.setIdentity();
            info.m_startWorldTransform.setOrigin(btVector3(random_lane(), body_height, player_z_ + ahead(75, 350)));
            car.body = std::make_unique<btRigidBody>(info);
            car.body->setLinearFactor(btVector3(0, 0, 1));
            car.body->setAngularFactor(btVector3(0, 0, 0));
            car.body->setActivationState(DISABLE_DEACTIVATION);
            car.body->setLinearVelocity(btVector3(0, 0, 5));
            world_.addRigidBody(car.body.get());
            car.vehicle = std::make_unique<btRaycastVehicle>(tuning_, car.body.get(), &raycaster_);
            car.vehicle->setCoordinateSystem(0, 1, 2);
            for (const btVector3& mount : wheel_mounts)
                car.vehicle->addWheel(mount, btVector3(0, -1, 0), btVector3(-1, 0, 0), suspension, wheel_radius,
                                      tuning_, mount.z() > 0);
            world_.addAction(car.vehicle.get());
            car.overlap = std::make_unique<btGhostObject>();
            car.overlap->setCollisionShape(&overlap_shape_);
            car.overlap->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
            car.overlap->setWorldTransform(car.body->getWorldTransform());
            world_.addCollisionObject(car.overlap.get(), btBroadphaseProxy::SensorTrigger,
                                      btBroadphaseProxy::DefaultFilter);
            cars_.push_back(std::move(car));
        }
    }

    BareHighway(const BareHighway&) = delete;
    BareHighway& operator=(const BareHighway&) = delete;

    ~BareHighway() {
        for (auto& car : cars_) {
            world_.removeAction(car.vehicle.get());
            world_.removeCollisionObject(car.overlap.get());
            world_.removeRigidBody(car.body.get());
        }
        for (auto& coin : coins_) world_.removeCollisionObject(coin.get());
        for (auto& segment : segments_) world_.removeRigidBody(segment.get());
    }

    void frame() {
        player_z_ += cruise_per_step;
        for (auto& car : cars_) drive(car);
        world_.stepSimulation(0.02f, 0, 0.02f);
        for (auto& car : cars_) {
            car.overlap->setWorldTransform(car.body->getWorldTransform());
            world_.updateSingleAabb(car.overlap.get());
        }
        for (auto& car : cars_) jump_if_overlapping(car);
        recycle();
        if (++frames_ % 250 == 0)
            for (auto& car : cars_) car.limit = std::uniform_real_distribution<float>(40.0f, 60.0f)(random_);
    }

private:
    float random_lane() { return lane_x(std::uniform_int_distribution<int>(0, lane_count - 1)(random_)); }
    float ahead(int min, int max) {
        return static_cast<float>(std::uniform_int_distribution<int>(min, max - 1)(random_));
    }

    void drive(BareCar& car) {
        const btTransform& pose = car.body->getWorldTransform();
        const btVector3 from = pose.getOrigin() + btVector3(0, 0, chassis_half.z() + 0.01f);
        const btVector3 to = pose.getOrigin() + btVector3(0, 0, 10.0f);
        btCollisionWorld::ClosestRayResultCallback ahead_ray(from, to);
        ahead_ray.m_collisionFilterMask = btBroadphaseProxy::DefaultFilter;
        world_.rayTest(from, to, ahead_ray);
        const float speed = car.body->getLinearVelocity().length() * 3.0f;
        const bool go = !ahead_ray.hasHit() && speed < car.limit;
        for (int w = 0; w < 4; ++w) {
            car.vehicle->applyEngineForce(go ? engine_torque / wheel_radius : 0.0f, w);
            car.vehicle->setBrake(go ? 0.0f : brake_torque / wheel_radius, w);
        }
    }

    void jump_if_overlapping(BareCar& car) {
        for (int i = 0; i < car.overlap->getNumOverlappingObjects(); ++i) {
            const btCollisionObject* other = car.overlap->getOverlappingObject(i);
            if (other == car.body.get() || btRigidBody::upcast(other) == nullptr || other->isStaticObject()) continue;
            btTransform pose = car.body->getWorldTransform();
            pose.setOrigin(btVector3(random_lane(), body_height, pose.getOrigin().z() + ahead(50, 500)));
            car.body->setWorldTransform(pose);
            return;
        }
    }

    void recycle() {
        const btVector3 player(0, 1, player_z_);
        for (auto& segment : segments_) {
            btTransform pose = segment->getWorldTransform();
            if (player_z_ - (pose.getOrigin().z() + segment_length * 0.5f) <= road_distance) continue;
            pose.getOrigin().setZ(pose.getOrigin().z() + RoadPooling::ring_length);
            segment->setWorldTransform(pose);
            world_.updateSingleAabb(segment.get());
        }
        for (auto& car : cars_) {
            btTransform pose = car.body->getWorldTransform();
            if (pose.getOrigin().distance(player) <= traffic_distance && player_z_ - pose.getOrigin().z() <= 20.0f)
                continue;
            pose.setOrigin(btVector3(random_lane(), body_height, player_z_ + ahead(75, 500)));
            car.body->setWorldTransform(pose);
        }
        for (auto& coin : coins_) {
            btTransform& pose = coin->getWorldTransform();
            if (pose.getOrigin().distance(player) <= coin_distance && player_z_ - pose.getOrigin().z() <= 20.0f)
                continue;
            pose.setOrigin(btVector3(random_lane(), 0.0f, player_z_ + ahead(100, 5000)));
            world_.updateSingleAabb(coin.get());
        }
    }

    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_{&configuration_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    btGhostPairCallback ghost_pairs_;
    btDefaultVehicleRaycaster raycaster_{&world_};
    btRaycastVehicle::btVehicleTuning tuning_;
    btBoxShape segment_shape_{btVector3(45.0f, 0.5f, segment_length * 0.5f)};
    btSphereShape coin_shape_{0.8f};
    btBoxShape chassis_shape_{chassis_half};
    btBoxShape overlap_shape_{btVector3(0.8f, 0.5f, 2.5f)};
    std::vector<std::unique_ptr<btRigidBody>> segments_;
    std::vector<std::unique_ptr<btCollisionObject>> coins_;
    std::vector<BareCar> cars_;
    std::mt19937 random_{1};
    float player_z_ = 20.0f;
    long frames_ = 0;
};

void BareBulletHighway(benchmark::State& state) {
    const auto cars = static_cast<int>(state.range(0));
    BareHighway highway(cars);
    bench::measure_steady_state(state, warm_up_frames, [&] { highway.frame(); });
}

BENCHMARK(OurHighwayFrame)->Arg(125)->Arg(250)->Arg(500)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BareBulletHighway)->Arg(125)->Arg(250)->Arg(500)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) { return bench::run_counted_benchmarks(argc, argv); }

// ---- shipped highway ----
// The game's own highway scene with the benchmark's counts (a copy in
// bench/content/town_highway: 500 cars of the eight templates, 2000 coins,
// as many lanes as OurHighwayFrame's 500 cars have), played by the
// autopilot through the whole runtime: the player's vehicle and its camera,
// menu and pickups beside the traffic.

namespace {

void ShippedHighwayFrame(benchmark::State& state) {
    using namespace engine;
    ClassRegistry registry;
    register_game_classes(registry);
    const ContentLibrary content(OUTRIDER_BENCH_CONTENT "/town_highway", registry);
    RuntimeOptions options;
    options.target_frame_rate = 50;
    options.autopilot = true;
    Runtime runtime(content, options);
    runtime.boot("Town_Highway");
    bench::measure_steady_state(state, warm_up_frames, [&] { runtime.step_frame(); });
    bench::report_wheel_cost(state, runtime);
}

BENCHMARK(ShippedHighwayFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
