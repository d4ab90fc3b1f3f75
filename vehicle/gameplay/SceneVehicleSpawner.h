#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "vehicle/frontend/VehicleList.h"
#include "vehicle/gameplay/VehicleCamera.h"

namespace engine {
class Runtime;
class SceneObject;
struct Template;
template <class T>
class Binder;
}  // namespace engine

// Brings the player's chosen vehicle into a gameplay scene, at this object's
// pose, which is also where the gameplay menu's reset puts it back. It sets
// the scene's clock (time scale 1.2, 50 frames a second), prepares the scene
// for its game type (the pools and the fixed chase view of the highway, the
// vehicle's own chase view in free roam), counts the play and dresses the
// vehicle for day or night. All of it happens in the creation step, after
// the rest of the scene has woken (the vehicle list above all), so that
// everything the scene starts with already sees the vehicle.
class SceneVehicleSpawner : public engine::Component {
    ENGINE_COMPONENT(SceneVehicleSpawner, engine::Component)
public:
    enum class GameType : std::int32_t { freeRoamMode, highwayMode, arenaMode };
    enum class DayType : std::int32_t { day, night };

    static void bind(engine::Binder<SceneVehicleSpawner>& b);

    static SceneVehicleSpawner* Instance(engine::Runtime& runtime);

    GameType _gameType = GameType::freeRoamMode;
    DayType _dayType = DayType::day;
    // The vehicle list's catalogue, indexed by its kinds.
    decltype(VehicleList::playerCars) playerCars{};
    engine::Ref<VehicleCamera> carCamera;
    const engine::Template* lightShaft = nullptr;

    // Vehicle `carIndex`, or vehicle 0 with an error when that kind has no
    // template; nothing (and an error) only when vehicle 0 has none either.
    void Spawn(int carIndex);

    void awake() override;

private:
    const engine::Template* TemplateOf(int carIndex) const;
    void SetUpHighway(engine::SceneObject& vehicle);
    void SetUpFreeRoam(engine::SceneObject& vehicle, int carIndex);
    void CountPlay(std::string_view key);
};

constexpr std::array<std::string_view, 3> enum_names(SceneVehicleSpawner::GameType) {
    return {"freeRoamMode", "highwayMode", "arenaMode"};
}
constexpr std::array<std::string_view, 2> enum_names(SceneVehicleSpawner::DayType) { return {"day", "night"}; }
