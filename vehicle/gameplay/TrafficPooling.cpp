#include "vehicle/gameplay/TrafficPooling.h"

#include "engine/assets/Template.h"
#include "engine/binding/Binder.h"
#include "engine/content/Prototype.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/motion/RigidBody.h"
#include "engine/runtime/Remembered.h"
#include "engine/runtime/Runtime.h"
#include "vehicle/gameplay/Highway.h"
#include "vehicle/gameplay/RequiredComponent.h"
#include "vehicle/gameplay/TrafficCarController.h"

namespace {

struct ClassState {
    std::int32_t poolableCount = 5;
    std::shared_ptr<std::vector<float>> poss = std::make_shared<std::vector<float>>();
};

ClassState& class_state(engine::Runtime& runtime) { return runtime.class_state<ClassState>(); }

// Only forward travel is left free: the pool keeps cars in their lanes and upright.
constexpr engine::Constraints lane_constraints =
    engine::Constraints::freeze_position_x | engine::Constraints::freeze_position_y |
    engine::Constraints::freeze_rotation_x | engine::Constraints::freeze_rotation_y |
    engine::Constraints::freeze_rotation_z;

void hold_in_lane(const engine::SceneObject& car) {
    component_of<engine::RigidBody>(car).set_constraints(lane_constraints);
}

}  // namespace

void TrafficPooling::bind(engine::Binder<TrafficPooling>& b) {
    b.purpose("The highway's traffic: one car per template, brought ahead on the lanes as it falls behind");
    b.field("_dayType", &TrafficPooling::_dayType,
            "day or night: whether the traffic cars drive with their night lights");
    b.field("player", &TrafficPooling::player, "the vehicle the traffic is laid out ahead of");
    b.field("trafficCars", &TrafficPooling::trafficCars, "the templates of the traffic cars, one car each");
    b.field("trafficCarsSpawnLines", &TrafficPooling::trafficCarsSpawnLines,
            "the lane markers whose x a car is put on");
    b.field("distance", &TrafficPooling::distance, "metres from the vehicle beyond which a car is brought ahead again");
}

TrafficPooling* TrafficPooling::Instance(engine::Runtime& runtime) {
    return engine::Remembered<TrafficPooling>::get(runtime);
}

std::int32_t TrafficPooling::poolableCount(engine::Runtime& runtime) { return class_state(runtime).poolableCount; }

const std::vector<float>& TrafficPooling::poss(engine::Runtime& runtime) { return *class_state(runtime).poss; }

void TrafficPooling::Initializing() {
    engine::Runtime& rt = runtime();
    ClassState& shared = class_state(rt);
    engine::Random& random = rt.random();
    shared.poolableCount = static_cast<std::int32_t>(trafficCars.size());
    pos = std::make_shared<std::vector<float>>();
    pos->reserve(trafficCarsSpawnLines.size());
    for (const auto& line : trafficCarsSpawnLines) pos->push_back(line->transform().position().x);
    shared.poss = pos;
    pooledObjects.reserve(trafficCars.size());
    for (const engine::Template* source : trafficCars) {
        if (source == nullptr) throw engine::MissingReference(describe() + ": an entry of trafficCars is empty");
        const auto& stored = source->prototype->objects().front();
        engine::SceneObject& car = rt.instantiate(*source, stored.position, stored.rotation, &object());
        engine::Transform& placed = car.transform();
        placed.set_local_position({0.0f, placed.local_position().y, 0.0f});
        component_of<TrafficCarController>(car).nightMode = _dayType == DayType::night;
        pooledObjects.emplace_back(car);
        const float x = highway::random_lane(random, trafficCarsSpawnLines);
        const float z = highway::random_ahead(random, player->transform().position().z, 75, 350);
        placed.set_position({x, placed.position().y, z});
        hold_in_lane(car);
    }
}

void TrafficPooling::AnimateObjects() {
    engine::Runtime& rt = runtime();
    engine::Random& random = rt.random();
    const engine::Vec3 vehicle = player->transform().position();
    const auto count = static_cast<std::size_t>(class_state(rt).poolableCount);
    for (std::size_t i = 0; i < count; ++i) {
        // A car destroyed by something else leaves its place empty; the others go on.
        engine::SceneObject* car = pooledObjects.at(i).get();
        if (car == nullptr) continue;
        engine::Transform& at = car->transform();
        if (!highway::is_due(vehicle, at.position(), distance)) continue;
        const float lane = highway::random_lane(random, *pos);
        const float z = highway::random_ahead(random, vehicle.z, 75, 500);
        at.set_position({lane, at.position().y, z});
        at.set_rotation(engine::Quat::identity());
        hold_in_lane(*car);
    }
}

void TrafficPooling::RePositionObjects(engine::Runtime& runtime, engine::SceneObject& go) {
    const std::vector<float>& lanes = *class_state(runtime).poss;
    engine::Random& random = runtime.random();
    engine::Transform& at = go.transform();
    at.set_rotation(engine::Quat::identity());
    const float lane = highway::random_lane(random, lanes);
    const engine::Vec3 now = at.position();
    at.set_position({lane, now.y, highway::random_ahead(random, now.z, 50, 500)});
}

void TrafficPooling::update() { AnimateObjects(); }
