#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/motion/LayerSet.h"

namespace engine {
class Collider;
class Light;
class SceneObject;
class WheelCollider;
struct Collision;
template <class T>
class Binder;
}  // namespace engine

// A traffic car: drives straight along its lane on its wheels, keeps under a
// speed limit redrawn every 5 s, brakes for anything close ahead, crashes when
// the player's vehicle hits it and recovers once the pool has put it ahead of
// the vehicle again. It never steers; the pool's constraints keep it in lane.
class TrafficCarController : public engine::Component {
    ENGINE_COMPONENT(TrafficCarController, engine::Component)
public:
    static void bind(engine::Binder<TrafficCarController>& b);

    float dist = 0.0f;
    engine::Ref<engine::SceneObject> player;
    bool canControl = true;
    float engineTorque = 0.15f;
    float speed = 0.0f;
    float maximumSpeed = 50.0f;
    float defMaximumSpeed = 0.0f;
    float brake = 100.0f;
    engine::Ref<engine::SceneObject> CoM;
    engine::LayerSet layer;
    std::vector<engine::Ref<engine::WheelCollider>> wc;
    float defY = 0.0f;
    bool crashed = false;
    bool nightMode = false;
    std::vector<engine::Ref<engine::Light>> brakeLights;
    std::vector<engine::Ref<engine::Light>> signalLights;

    void RandomizeSpeed();
    void SignalLights();

    void start() override;
    void fixed_update() override;
    void on_trigger_stay(engine::Collider& other) override;
    void on_collision_enter(const engine::Collision& collision) override;

private:
    void set_wheels(float motor, float braking);

    int traffic_layer_ = -1;  // "TrafficCar" in this content's layers, -1 without one
};
