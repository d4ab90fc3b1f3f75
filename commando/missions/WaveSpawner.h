#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"

namespace engine {
template <class T>
class Binder;
struct Template;
}  // namespace engine

enum class SpawnState { SPAWNING, WAITING, COUNTING };
constexpr std::array<std::string_view, 3> enum_names(SpawnState) { return {"SPAWNING", "WAITING", "COUNTING"}; }

// One wave as the designer writes it:
//     { name: Scouts, enemy: Commando/Soldier, count: 3, rate: 0.5 }
// `rate` is enemies per second; the content accepts only rates above 0 and
// counts from 0, since either mistake would stall the mission forever.
struct Wave {
    std::string name;
    const engine::Template* enemy = nullptr;
    std::int32_t count = 0;
    float rate = 1.0f;
};

// Drives the fighting of a mission: counts down, places the current wave's
// enemies one by one at random spawn points, waits until no active object
// tagged "Enemy" is left, reports the cleared wave to the mission
// controller, and starts over with the first wave after the last. The wave
// number shown lives in the store and outlives missions.
class WaveSpawner : public engine::Component {
    ENGINE_COMPONENT(WaveSpawner, engine::Component)
public:
    static void bind(engine::Binder<WaveSpawner>& b);

    std::vector<Wave> waves;
    engine::Ref<engine::Text> waveNo;
    std::int32_t nextWave = 0;
    std::vector<engine::Ref<engine::SceneObject>> spawnPoints;
    float timeBetweenWaves = 5.0f;
    float waveCountdown = 0.0f;
    float searchCountdown = 1.0f;
    SpawnState state = SpawnState::COUNTING;

    std::int32_t NextWave() const noexcept { return nextWave + 1; }
    float WaveCountdown() const noexcept { return waveCountdown; }
    SpawnState State() const noexcept { return state; }

    void start() override;
    void update() override;

private:
    void reserve_copies();
    bool EnemyIsAlive();
    void WaveCompleted();
    engine::Routine SpawnWave(std::size_t index);
    void SpawnEnemy(const engine::Template& enemy);
};
