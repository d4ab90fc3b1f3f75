// The highway at full load: traffic cars on four wheels each, driving on
// the road ring among coin triggers, recycled ahead of a vehicle that
// cruises along +z; one frame at 50 per second, one physics step each.
// The density is held whatever the count: the road has a lane for every
// 50 / 3 cars (30 lanes at 500) and four coins a car (2 000 at 500), over
// the same distances, so a car meets as many neighbours at 5 000 as at 100.
// The road is three rings of five segments laid one after another, each
// ring leaping its segments ahead by its own length as the game's does,
// so that it lies under all the traffic: from where a car falls behind to
// the farthest a car is brought ahead.
//
// OurHighwayFrame runs the game's own pools and traffic-car components in a
// runtime (content of bench/content/highway). BareBulletHighway is the same
// load written against Bullet as its samples do it: Bullet's stock raycast
// vehicle, a ghost object for each car's overlap zone and every coin in one
// dynamics world. TunedBareBulletHighway is what a Bullet user who knows the
// library writes for it: the wheels' rays cast into a world of the static
// road alone, the coins (which only the player's vehicle meets) in a world
// of their own, the overlap zones paired with car bodies only, the forward
// ray filtered to the cars' group. All three report the heap allocations per
// steady frame.
#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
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

constexpr int cars_per_lane = 50;  // for every 3 lanes
constexpr int coins_per_car = 4;
constexpr float lane_spacing = 3.0f;
constexpr int content_lanes = 30;  // what the content's road is wide enough for
constexpr int segment_count = 5;
constexpr float segment_length = RoadPooling::ring_length / segment_count;
constexpr float cruise_per_step = 15.0f * 0.02f;  // the vehicle's 15 units a second
constexpr float traffic_distance = 600.0f;
constexpr float coin_distance = 5100.0f;  // every placement lands within it
constexpr int road_rings = 3;
// A segment of the nearest ring leaps ahead this far behind the vehicle;
// each ring after it a ring's length farther ahead, so that the rings tile
// the road from 30 behind to at least 645 ahead (cars stay within 20
// behind and 600 ahead).
constexpr float road_distance = 30.0f;
constexpr float player_start = 20.0f;
constexpr float ring_distance(int ring) { return road_distance - static_cast<float>(ring) * RoadPooling::ring_length; }
// Where the front end of segment i (from 1) of a ring lies at first.
constexpr float segment_front(int ring, int i) {
    return player_start - ring_distance(ring) + segment_length * static_cast<float>(i);
}
constexpr int warm_up_frames = 250;

// The size of the highway for a number of cars.
struct Load {
    explicit Load(int car_count)
        : cars(car_count), lanes(std::max(1, car_count * 3 / cars_per_lane)), coins(car_count * coins_per_car) {}
    float lane_x(int i) const { return (static_cast<float>(i) - static_cast<float>(lanes - 1) * 0.5f) * lane_spacing; }
    float road_width() const { return static_cast<float>(lanes) * lane_spacing; }

    int cars;
    int lanes;
    int coins;
};

// Microseconds of a frame per car.
void report_per_car(benchmark::State& state, const Load& load) {
    state.counters["us_per_car"] = benchmark::Counter(static_cast<double>(load.cars) * 1e-6,
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}

void OurHighwayFrame(benchmark::State& state) {
    using namespace engine;
    const Load load(static_cast<int>(state.range(0)));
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
    player.transform().set_position({0.0f, 1.0f, player_start});
    std::vector<Ref<SceneObject>> lanes;
    for (int i = 0; i < load.lanes; ++i) {
        SceneObject& lane = world.create("Lane");
        lane.transform().set_position({load.lane_x(i), 0.0f, 0.0f});
        lanes.emplace_back(lane);
    }
    std::vector<RoadPooling*> rings;
    for (int ring = 0; ring < road_rings; ++ring) {
        auto& road = world.create("Road").add_component<RoadPooling>();
        for (int i = 1; i <= segment_count; ++i) {
            SceneObject& segment = runtime.instantiate(*content.find_template("Road"),
                                                       {0.0f, 0.0f, segment_front(ring, i)}, Quat::identity());
            segment.transform().set_local_scale({static_cast<float>(load.lanes) / content_lanes, 1.0f, 1.0f});
            road.road.emplace_back(segment);
        }
        road.distance = ring_distance(ring);
        road.player = player;
        rings.push_back(&road);
    }
    auto& traffic = world.create("Traffic").add_component<TrafficPooling>();
    traffic.trafficCars.assign(static_cast<std::size_t>(load.cars), content.find_template("Car"));
    traffic.trafficCarsSpawnLines = lanes;
    traffic.distance = traffic_distance;
    auto& coins = world.create("Coins").add_component<CoinsPooling>();
    coins.coins.assign(static_cast<std::size_t>(load.coins), content.find_template("Coin"));
    coins.trafficCarsSpawnLines = lanes;
    coins.distance = coin_distance;
    traffic.player = coins.player = player;
    // Made by create, the pools come to life only when woken, as a scene's do.
    for (RoadPooling* road : rings) {
        world.wake(road->object());
        road->Initializing();
    }
    for (SceneObject* pool : {&traffic.object(), &coins.object()}) world.wake(*pool);
    traffic.Initializing();
    coins.Initializing();

    bench::measure_steady_state(state, warm_up_frames, [&] {
        Transform& at = player.transform();
        at.set_position(at.position() + Vec3{0.0f, 0.0f, cruise_per_step});
        runtime.step_frame();
    });
    report_per_car(state, load);
    bench::report_wheel_cost(state, runtime);
}

// ---------------------------------------------------------------------------
// The same highway on bare Bullet.

constexpr float chassis_mass = 1200.0f;
constexpr float engine_torque = 420.0f;
constexpr float brake_torque = 1600.0f;
constexpr float wheel_radius = 0.34f;
constexpr float suspension = 0.3f;
// Bullet multiplies its suspension values by the chassis mass, so the constructor divides by it:
// 48000 / 1200 = 40 for the spring and 4800 / 1200 = 4 for the damper.
constexpr float spring = 48000.0f;
constexpr float damper = 4800.0f;
// Wheels must reach the road from here: a mount sits at 0.9 - 0.31 = 0.59, and the wheel ray is
// 0.3 + 0.34 = 0.64 long, so it meets the road surface at y = 0 with 0.05 of compression.
constexpr float body_height = 0.9f;
const btVector3 chassis_half{0.9f, 0.5f, 2.2f};
const std::array<btVector3, 4> wheel_mounts{
    {{-0.75f, -0.31f, 1.51f}, {0.75f, -0.31f, 1.51f}, {-0.75f, -0.31f, -1.51f}, {0.75f, -0.31f, -1.51f}}};

// How the bare highway is written: as Bullet's samples do, or as someone
// who knows where its time goes.
enum class Peer { stock, tuned };

// The tuned highway's filter groups: cars, and the overlap zones that meet
// only cars.
constexpr int car_group = btBroadphaseProxy::DefaultFilter;
constexpr int zone_group = btBroadphaseProxy::SensorTrigger;

// Wheel rays of the tuned highway: the road alone, in a world of its own.
class RoadRaycaster final : public btVehicleRaycaster {
public:
    explicit RoadRaycaster(btCollisionWorld& road) : road_(road) {}

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        btCollisionWorld::ClosestRayResultCallback ray(from, to);
        road_.rayTest(from, to, ray);
        if (!ray.hasHit()) return nullptr;
        result.m_hitPointInWorld = ray.m_hitPointWorld;
        result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
        result.m_distFraction = ray.m_closestHitFraction;
        return const_cast<btCollisionObject*>(ray.m_collisionObject);
    }

private:
    btCollisionWorld& road_;
};

// The vehicle refers to the body, so the body is declared first and destroyed last. The limit is
// in the scaled speed that drive() computes, not in units a second.
struct BareCar {
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btRaycastVehicle> vehicle;
    std::unique_ptr<btGhostObject> overlap;
    float limit = 50.0f;
};

class BareHighway {
public:
    BareHighway(const Load& load, Peer peer)
        : load_(load), peer_(peer), world_(&dispatcher_, &broadphase_, &solver_, &configuration_) {
        world_.setGravity(btVector3(0, -9.81f, 0));
        world_.setForceUpdateAllAabbs(false);
        broadphase_.getOverlappingPairCache()->setInternalGhostPairCallback(&ghost_pairs_);
        if (peer_ == Peer::tuned) broadphase_.m_deferedcollide = true;
        for (int ring = 0; ring < road_rings; ++ring) {
            for (int i = 1; i <= segment_count; ++i) {
                btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, &segment_shape_);
                info.m_startWorldTransform.setIdentity();
                info.m_startWorldTransform.setOrigin(
                    btVector3(0, -0.5f, segment_front(ring, i) - segment_length * 0.5f));
                segments_.push_back(std::make_unique<btRigidBody>(info));
                road_world().addCollisionObject(segments_.back().get());
            }
        }
        for (int i = 0; i < load_.coins; ++i) {
            auto coin = std::make_unique<btCollisionObject>();
            coin->setCollisionShape(&coin_shape_);
            coin->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            coin->getWorldTransform().setOrigin(btVector3(random_lane(), 0.0f, player_z_ + ahead(100, 5000)));
            // Coins meet only the player's vehicle, as the game's layers say.
            coin_world().addCollisionObject(coin.get(), btBroadphaseProxy::SensorTrigger,
                                            btBroadphaseProxy::CharacterFilter);
            coins_.push_back(std::move(coin));
        }
        btVector3 inertia;
        chassis_shape_.calculateLocalInertia(chassis_mass, inertia);
        tuning_.m_suspensionStiffness = spring / chassis_mass;
        tuning_.m_suspensionDamping = damper / chassis_mass;
        tuning_.m_suspensionCompression = damper / chassis_mass;
        tuning_.m_maxSuspensionTravelCm = suspension * 100.0f;
        btVehicleRaycaster& raycaster =
            peer_ == Peer::tuned ? static_cast<btVehicleRaycaster&>(road_raycaster_) : world_raycaster_;
        for (int i = 0; i < load_.cars; ++i) {
            BareCar car;
            btRigidBody::btRigidBodyConstructionInfo info(chassis_mass, nullptr, &chassis_shape_, inertia);
            info.m_startWorldTransform.setIdentity();
            info.m_startWorldTransform.setOrigin(btVector3(random_lane(), body_height, player_z_ + ahead(75, 350)));
            car.body = std::make_unique<btRigidBody>(info);
            car.body->setLinearFactor(btVector3(0, 0, 1));
            car.body->setAngularFactor(btVector3(0, 0, 0));
            car.body->setActivationState(DISABLE_DEACTIVATION);
            car.body->setLinearVelocity(btVector3(0, 0, 5));
            if (peer_ == Peer::tuned)
                world_.addRigidBody(car.body.get(), car_group, car_group | zone_group);
            else
                world_.addRigidBody(car.body.get());
            car.vehicle = std::make_unique<btRaycastVehicle>(tuning_, car.body.get(), &raycaster);
            car.vehicle->setCoordinateSystem(0, 1, 2);
            for (const btVector3& mount : wheel_mounts)
                car.vehicle->addWheel(mount, btVector3(0, -1, 0), btVector3(-1, 0, 0), suspension, wheel_radius,
                                      tuning_, mount.z() > 0);
            world_.addAction(car.vehicle.get());
            car.overlap = std::make_unique<btGhostObject>();
            car.overlap->setCollisionShape(&overlap_shape_);
            car.overlap->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
            car.overlap->setWorldTransform(car.body->getWorldTransform());
            world_.addCollisionObject(car.overlap.get(), zone_group,
                                      peer_ == Peer::tuned ? car_group : btBroadphaseProxy::DefaultFilter);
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
        for (auto& coin : coins_) coin_world().removeCollisionObject(coin.get());
        for (auto& segment : segments_) road_world().removeCollisionObject(segment.get());
    }

    // The order matters: forces are set before the step that uses them, and the ghosts follow the
    // bodies after it, before their overlaps are read. Recycling comes last, so it also catches a
    // car that a jump has just carried out of range.
    void frame() {
        player_z_ += cruise_per_step;
        for (auto& car : cars_) drive(car);
        // With zero substeps Bullet takes the given time as a single step, with no accumulation or
        // interpolation, so each frame costs exactly one step of 0.02 seconds.
        world_.stepSimulation(0.02f, 0, 0.02f);
        for (auto& car : cars_) {
            car.overlap->setWorldTransform(car.body->getWorldTransform());
            world_.updateSingleAabb(car.overlap.get());
        }
        for (auto& car : cars_) jump_if_overlapping(car);
        recycle();
        // Every 250 frames, 5 seconds of simulated time, each car draws its own new limit.
        if (++frames_ % 250 == 0)
            for (auto& car : cars_) car.limit = std::uniform_real_distribution<float>(40.0f, 60.0f)(random_);
    }

private:
    btCollisionWorld& road_world() { return peer_ == Peer::tuned ? road_world_ : world_; }
    btCollisionWorld& coin_world() { return peer_ == Peer::tuned ? coin_world_ : world_; }

    float random_lane() { return load_.lane_x(std::uniform_int_distribution<int>(0, load_.lanes - 1)(random_)); }
    float ahead(int min, int max) {
        return static_cast<float>(std::uniform_int_distribution<int>(min, max - 1)(random_));
    }

    void drive(BareCar& car) {
        const btTransform& pose = car.body->getWorldTransform();
        const btVector3 from = pose.getOrigin() + btVector3(0, 0, chassis_half.z() + 0.01f);
        const btVector3 to = pose.getOrigin() + btVector3(0, 0, 10.0f);
        btCollisionWorld::ClosestRayResultCallback ahead_ray(from, to);
        ahead_ray.m_collisionFilterMask = car_group;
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
            // The ghost sits on its own car and so overlaps that body too; without the first test
            // every car would jump each frame.
            if (other == car.body.get() || btRigidBody::upcast(other) == nullptr || other->isStaticObject()) continue;
            btTransform pose = car.body->getWorldTransform();
            // The jump is measured from the car, not the player: a car 400 ahead that jumps 499
            // lands 899 ahead, beyond traffic_distance, and recycle() brings it back in the same
            // frame.
            pose.setOrigin(btVector3(random_lane(), body_height, pose.getOrigin().z() + ahead(50, 500)));
            car.body->setWorldTransform(pose);
            return;
        }
    }

    void recycle() {
        const btVector3 player(0, 1, player_z_);
        for (std::size_t s = 0; s < segments_.size(); ++s) {
            btRigidBody& segment = *segments_[s];
            btTransform pose = segment.getWorldTransform();
            const float distance = ring_distance(static_cast<int>(s) / segment_count);
            if (player_z_ - (pose.getOrigin().z() + segment_length * 0.5f) <= distance) continue;
            pose.getOrigin().setZ(pose.getOrigin().z() + RoadPooling::ring_length);
            segment.setWorldTransform(pose);
            road_world().updateSingleAabb(&segment);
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
            coin_world().updateSingleAabb(coin.get());
        }
    }

    Load load_;
    Peer peer_;
    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_{&configuration_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    btGhostPairCallback ghost_pairs_;
    // The tuned highway's worlds of the road and of the coins.
    btDbvtBroadphase road_broadphase_;
    btCollisionWorld road_world_{&dispatcher_, &road_broadphase_, &configuration_};
    btDbvtBroadphase coin_broadphase_;
    btCollisionWorld coin_world_{&dispatcher_, &coin_broadphase_, &configuration_};
    btDefaultVehicleRaycaster world_raycaster_{&world_};
    RoadRaycaster road_raycaster_{road_world_};
    btRaycastVehicle::btVehicleTuning tuning_;
    btBoxShape segment_shape_{btVector3(load_.road_width() * 0.5f, 0.5f, segment_length * 0.5f)};
    btSphereShape coin_shape_{0.8f};
    btBoxShape chassis_shape_{chassis_half};
    btBoxShape overlap_shape_{btVector3(0.8f, 0.5f, 2.5f)};
    std::vector<std::unique_ptr<btRigidBody>> segments_;
    std::vector<std::unique_ptr<btCollisionObject>> coins_;
    std::vector<BareCar> cars_;
    std::mt19937 random_{1};
    float player_z_ = player_start;
    long frames_ = 0;
};

template <Peer peer>
void BareHighwayFrame(benchmark::State& state) {
    const Load load(static_cast<int>(state.range(0)));
    BareHighway highway(load, peer);
    bench::measure_steady_state(state, warm_up_frames, [&] { highway.frame(); });
    report_per_car(state, load);
}

void BareBulletHighway(benchmark::State& state) { BareHighwayFrame<Peer::stock>(state); }
void TunedBareBulletHighway(benchmark::State& state) { BareHighwayFrame<Peer::tuned>(state); }

void counts(benchmark::internal::Benchmark* b) {
    for (const int cars : {100, 500, 1000, 2000, 5000}) b->Arg(cars);
    b->Unit(benchmark::kMillisecond)->MinTime(0.5);
}

BENCHMARK(OurHighwayFrame)->Apply(counts);
BENCHMARK(TunedBareBulletHighway)->Apply(counts);
BENCHMARK(BareBulletHighway)->Apply(counts);

}  // namespace

// The counting allocators are installed before any benchmark builds a world, so Bullet takes and
// frees its memory through matching functions.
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
