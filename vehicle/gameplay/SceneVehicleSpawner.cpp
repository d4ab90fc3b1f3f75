/*
 * On waking, sets the game's clock, copies the vehicle list's catalogue, finds the camera and the
 * light shaft template, and spawns the vehicle whose index the preferences hold. Spawn creates it,
 * applies the lens flare preference, branches on the game type to connect pools and camera, counts
 * the play, and finally sets trails and head lights for day or night. The catalogue and the camera
 * must be in place before Spawn runs, because it reads both.
 */
#include "vehicle/gameplay/SceneVehicleSpawner.h"

#include <string>
#include <vector>

#include "core/Balance.h"
#include "core/PrefKeys.h"
#include "engine/binding/Binder.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/motion/RigidBody.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/FlareLayer.h"
#include "engine/render/Light.h"
#include "engine/render/TrailRenderer.h"
#include "engine/runtime/Remembered.h"
#include "engine/runtime/Runtime.h"
#include "vehicle/gameplay/CoinsPooling.h"
#include "vehicle/gameplay/ObjectTree.h"
#include "vehicle/gameplay/RoadPooling.h"
#include "vehicle/gameplay/TrafficPooling.h"

namespace {

// Game time runs 1.2 times as fast as real time, so at 50 frames a second each frame covers 0.02 *
// 1.2 = 0.024 seconds of it.
constexpr float gameplayTimeScale = 1.2f;
constexpr int gameplayFrameRate = 50;
constexpr float highwayStartPush = 250.0f;
constexpr float highwayCameraDistance = 6.5f;
constexpr float highwayCameraHeight = 7.5f;
// The helicopter's kind, which the free-roam platforms would trap.
constexpr int chopperIndex = static_cast<int>(VehicleList::Vehicle_List::Chopper);
// Owned from the first run, so what is driven when the chosen one cannot be.
constexpr int fallbackIndex = 0;
// Matched exactly against object names, so renaming the lights in a vehicle template leaves them
// out of the day and night switch.
constexpr std::string_view headLightName = "Head light";
constexpr std::string_view platformsName = "Platforms";
constexpr std::string_view lightShaftPath = "LightShaft";

}  // namespace

void SceneVehicleSpawner::bind(engine::Binder<SceneVehicleSpawner>& b) {
    b.purpose("Brings the chosen vehicle into a gameplay scene and prepares the scene for its game type");
    b.field("_gameType", &SceneVehicleSpawner::_gameType,
            "freeRoamMode, highwayMode or arenaMode: which pools and camera the scene gets");
    b.field("_dayType", &SceneVehicleSpawner::_dayType,
            "day or night: whether the vehicle is dressed with its night lights");
    b.method("Spawn", &SceneVehicleSpawner::Spawn,
             "creates vehicle carIndex (vehicle 0 when that kind has no template) at this object's pose");
    // After the vehicle list has filled its catalogue and the pools and the
    // camera have woken: the spawner hands the vehicle to all of them.
    b.execution_order(100);
}

SceneVehicleSpawner* SceneVehicleSpawner::Instance(engine::Runtime& runtime) {
    return engine::Remembered<SceneVehicleSpawner>::get(runtime);
}

void SceneVehicleSpawner::awake() {
    runtime().time().set_time_scale(gameplayTimeScale);
    runtime().time().set_target_frame_rate(gameplayFrameRate);
    // Without a list the catalogue stays empty. Spawn then finds no template for any index, logs
    // that and creates nothing.
    if (VehicleList* list = VehicleList::Instance(runtime()))
        playerCars = list->playerCars;
    else
        log().error(describe() + ": the scene has no VehicleList, so there is no vehicle to spawn");
    carCamera = runtime().find_object_of_type<VehicleCamera>();
    carCamera.set_label("carCamera (the scene's VehicleCamera)");
    lightShaft = runtime().content().find_template(lightShaftPath);
    Spawn(runtime().prefs().get_int(keys::CarIndex));
}

// A negative index, one past the end and an empty slot all give null, so callers have a single
// case to test. The sign is checked before the cast, which would turn -1 into a huge number.
const engine::Template* SceneVehicleSpawner::TemplateOf(int carIndex) const {
    return carIndex >= 0 && static_cast<std::size_t>(carIndex) < playerCars.size() ? playerCars[carIndex] : nullptr;
}

void SceneVehicleSpawner::Spawn(int carIndex) {
    const engine::Template* chosen = TemplateOf(carIndex);
    if (chosen == nullptr) {
        // Without the player's vehicle the scene cannot be played at all, and
        // its pools would fail every frame: the first vehicle stands in.
        std::string problem = describe() + ": " + VehicleList::describe_kind(carIndex) + " has no template";
        // When vehicle 0 itself was asked for there is nothing left to fall back on, and the
        // message then names just that one kind.
        const bool another = carIndex != fallbackIndex;
        if (another && TemplateOf(fallbackIndex) != nullptr) {
            log().error(problem + ", so " + VehicleList::describe_kind(fallbackIndex) + " is driven instead");
            // Recurses once at most, as vehicle 0 was just found to have a template. The nested
            // call does all the setup with index 0, so the later steps see the vehicle really
            // driven and the play is counted once. The stored choice is left alone.
            Spawn(fallbackIndex);
            return;
        }
        if (another) problem += ", nor has " + VehicleList::describe_kind(fallbackIndex);
        log().error(problem + ", so no vehicle");
        return;
    }
    engine::SceneObject& vehicle = runtime().instantiate(*chosen, transform().position(), transform().rotation());

    // Collected once, before anything changes.
    std::vector<engine::TrailRenderer*> trails;
    for_each_in_tree<engine::TrailRenderer>(vehicle,
                                            [&trails](engine::TrailRenderer& trail) { trails.push_back(&trail); });
    std::vector<engine::Light*> headLights;
    for_each_in_tree<engine::Light>(vehicle, [&headLights](engine::Light& light) {
        // Other lights on the vehicle, such as brake lights, are not collected and keep the
        // intensity their template gives them.
        if (light.object().name() == headLightName) headLights.push_back(&light);
    });
    const std::vector<engine::Light*> sceneLights = runtime().world().find_objects_of_type<engine::Light>();

    // Just the value 0 turns flares off, both at the lights and at the cameras' flare layers; any
    // other value leaves the scene as it was built.
    if (runtime().prefs().get_int(keys::LensFlares) == 0) {
        for (engine::Light* light : sceneLights) light->remove_flare();
        runtime().world().for_each_object_of_type<engine::Camera>([](engine::Camera& camera) {
            if (auto* layer = camera.object().get_component<engine::FlareLayer>()) layer->set_enabled(false);
        });
    }

    switch (_gameType) {
        case GameType::arenaMode:
            CountPlay(keys::TotalArenaPlays);
            break;
        case GameType::highwayMode:
            SetUpHighway(vehicle);
            CountPlay(keys::TotalHighwayPlays);
            break;
        case GameType::freeRoamMode:
            SetUpFreeRoam(vehicle, carIndex);
            CountPlay(keys::FreeRoamPlays);
            break;
    }

    const bool night = _dayType == DayType::night;
    // The receiver is picked by this string, so renaming the handler on the vehicle's side has to
    // be matched here.
    if (night) vehicle.send_message("EnableNightMode");
    // Both are set in either case rather than only at night: by day the trails are disabled and
    // the head lights go to intensity 0, whatever the template had.
    for (engine::TrailRenderer* trail : trails) trail->set_enabled(night);
    for (engine::Light* light : headLights) light->set_intensity(night ? 1.0f : 0.0f);
    // Tested before the template, so a vehicle without head lights does not log an error about
    // shafts it could not use.
    if (!night || headLights.empty()) return;
    if (lightShaft == nullptr) {
        log().error(describe() + ": no template " + std::string(lightShaftPath) +
                    ", so the head lights have no shafts");
        return;
    }
    // Each shaft starts at its light's pose and becomes a child of the light's object, so it moves
    // with the vehicle.
    for (engine::Light* light : headLights) {
        const engine::Transform& pose = light->transform();
        runtime().instantiate(*lightShaft, pose.position(), pose.rotation(), &light->object());
    }
}

void SceneVehicleSpawner::SetUpHighway(engine::SceneObject& vehicle) {
    RoadPooling* road = RoadPooling::Instance(runtime());
    TrafficPooling* traffic = TrafficPooling::Instance(runtime());
    CoinsPooling* coins = CoinsPooling::Instance(runtime());
    // All three pools are checked before any is touched, so none is prepared without the others.
    // The vehicle then also gets no starting push and no highway camera.
    if (road == nullptr || traffic == nullptr || coins == nullptr) {
        log().error(describe() + ": a highway scene needs a RoadPooling, a TrafficPooling and a CoinsPooling");
        return;
    }
    // The pools place their objects ahead of the vehicle, so they learn of it first.
    road->player = &vehicle;
    traffic->player = &vehicle;
    coins->player = &vehicle;
    road->Initializing();
    traffic->Initializing();
    coins->Initializing();

    // The push is given as an acceleration, so heavy and light vehicles start alike. A vehicle
    // without a body skips it but still gets the camera.
    if (auto* body = vehicle.get_component<engine::RigidBody>())
        body->add_relative_force(vehicle.transform().forward() * highwayStartPush, engine::ForceMode::acceleration);
    // Every vehicle gets this same view on the highway, while SetUpFreeRoam asks the camera to use
    // the vehicle's own settings.
    carCamera->playerCar = &vehicle;
    carCamera->distance = highwayCameraDistance;
    carCamera->height = highwayCameraHeight;
    carCamera->reverseCam = false;
}

void SceneVehicleSpawner::SetUpFreeRoam(engine::SceneObject& vehicle, int carIndex) {
    if (!carCamera->FollowWithOwnSettings(vehicle))
        log().warning(describe() + ": the vehicle has no VehicleCameraConfig, so the chase camera keeps its own view");
    // The index is that of the vehicle actually created, so the platforms stay when the chopper
    // was chosen but vehicle 0 stands in. A scene without platforms is accepted silently.
    if (carIndex != chopperIndex) return;
    if (engine::SceneObject* platforms = runtime().find(platformsName)) platforms->set_active(false);
}

void SceneVehicleSpawner::CountPlay(std::string_view key) {
    engine::Prefs& prefs = runtime().prefs();
    // The saturating sum keeps a count that has reached its largest value there instead of
    // wrapping to a negative one.
    prefs.set_int(key, add_saturating(prefs.get_int(key), 1));
}
