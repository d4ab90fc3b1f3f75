/*
 * Reads a mission's waves from content and runs them as a loop of three states. COUNTING runs the
 * countdown down, SPAWNING lasts while the SpawnWave routine places enemies, and WAITING polls
 * until none is left. Then WaveCompleted tells GameMaster, moves to the next wave and starts
 * counting again. Enemy copies are reserved in start, before the first wave. The position in the
 * list, nextWave, wraps around, while the stored wave number keeps growing.
 */
#include "commando/missions/WaveSpawner.h"

#include <algorithm>

#include "commando/missions/GameMaster.h"
#include "core/Balance.h"
#include "core/PrefKeys.h"
#include "engine/binding/Binder.h"
#include "engine/binding/FieldCodec.h"
#include "engine/content/Prototype.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/motion/PhysicsScene.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/Runtime.h"

namespace engine {

// Lets the binder read and print a Wave. Keys left out keep the defaults of the struct, a count of
// 0 and a rate of 1; only the enemy must be given.
template <>
struct FieldCodec<Wave> {
    static constexpr const char* type = "a wave { name, enemy: template path, count: from 0, rate: above 0 }";
    static Wave read(const ContentNode& node, FieldContext& context) {
        if (!node.is_map()) context.fail(node, type);
        Wave wave;
        for (std::size_t i = 0; i < node.keys.size(); ++i) {
            const std::string& key = node.keys[i].text;
            const ContentNode& value = node.items[i];
            if (key == "name") {
                wave.name = FieldCodec<std::string>::read(value, context);
            } else if (key == "enemy") {
                wave.enemy = FieldCodec<const Template*>::read(value, context);
            } else if (key == "count") {
                wave.count = FieldCodec<std::int32_t>::read(value, context);
                if (wave.count < 0) context.fail(value, "a count from 0");
            } else if (key == "rate") {
                wave.rate = FieldCodec<float>::read(value, context);
                // Written as a negated comparison so that a NaN is refused too. SpawnWave divides
                // by this rate, so 0 must not get through.
                if (!(wave.rate > 0.0f)) context.fail(value, "a rate above 0 (enemies per second)");
            } else {
                context.fail(node.keys[i], "one of name, enemy, count, rate");
            }
        }
        // Tested after the loop, since keys may come in any order. reserve_copies and SpawnWave
        // dereference the template without a check of their own.
        if (wave.enemy == nullptr) context.fail(node, "an enemy: the path of a template under templates/");
        return wave;
    }
    static std::string show(const Wave& wave) {
        return "{name: " + show_text(wave.name) + ", enemy: " + FieldCodec<const Template*>::show(wave.enemy) +
               ", count: " + std::to_string(wave.count) + ", rate: " + show_number(wave.rate) + "}";
    }
};

}  // namespace engine

void WaveSpawner::bind(engine::Binder<WaveSpawner>& b) {
    b.purpose("Spawns a mission's waves of enemies at random spawn points, one wave after another");
    b.field("waves", &WaveSpawner::waves,
            "the waves in order: name, enemy template, count and rate in enemies per second")
        .required();
    b.field("waveNo", &WaveSpawner::waveNo, "the Text that shows the stored wave number").required();
    b.field("spawnPoints", &WaveSpawner::spawnPoints, "where enemies appear, one picked at random for each").required();
    b.field("timeBetweenWaves", &WaveSpawner::timeBetweenWaves, "seconds of countdown before each wave");
}

void WaveSpawner::start() {
    if (spawnPoints.empty()) log().error("No spawn points referenced.");
    if (waves.empty()) log().error(describe() + ": no waves to send");
    engine::Prefs& prefs = runtime().prefs();
    // Only a missing key is set, so a number stored by an earlier mission is continued.
    if (!prefs.has_key(keys::CURRENTWAVE)) prefs.set_int(keys::CURRENTWAVE, 1);
    waveCountdown = timeBetweenWaves;
    reserve_copies();
}

// Copies of each enemy for the largest wave of it, made as the mission loads
// and put aside unwoken, so that every enemy a wave places, however the fight
// goes, is made from one of them. A wave begins only once the last has died,
// so no more of a template are ever alive at once; the parts a ragdoll leaves
// lie for its corpse time, shorter in every mission than the wave and the
// countdowns between two waves of ragdolls. Nothing of them is traced.
void WaveSpawner::reserve_copies() {
    engine::World& world = object().world();
    engine::PhysicsScene::Room room;
    for (std::size_t i = 0; i < waves.size(); ++i) {
        const engine::Template* enemy = waves[i].enemy;
        bool reserved = false;
        // A template is handled at its first appearance, for all of its waves together. With
        // soldiers 3, dogs 2, soldiers 5, the first entry reserves 5 soldiers and the third is
        // skipped.
        for (std::size_t j = 0; j < i && !reserved; ++j) reserved = waves[j].enemy == enemy;
        if (reserved) continue;
        world.reserve_copy_name(enemy->prototype->objects().front().name);
        std::int32_t largest = 0;
        // Starting at i is enough, because no earlier wave uses this template.
        for (std::size_t j = i; j < waves.size(); ++j)
            if (waves[j].enemy == enemy) largest = std::max(largest, waves[j].count);
        for (std::int32_t k = 0; k < largest; ++k) {
            engine::SceneObject& copy = enemy->prototype->instantiate_copy(world, nullptr);
            // One copy stands for all of them: it is measured once and counted as many times as
            // the largest wave needs.
            if (k == 0) room.add(copy, static_cast<std::size_t>(largest));
            world.destroy_now(copy);
        }
    }
    // Asked for once, after the loop, so that the request covers all the templates together.
    engine::PhysicsScene::of(runtime()).reserve(room);
}

// One step of the state machine. When a wave has just been cleared, the same frame goes on to show
// the new wave number and begins the next countdown.
void WaveSpawner::update() {
    if (waves.empty()) return;
    if (state == SpawnState::WAITING) {
        if (EnemyIsAlive()) return;
        WaveCompleted();
    }
    waveNo->set_text(std::to_string(runtime().prefs().get_int(keys::CURRENTWAVE, 0)));
    // The frame that brings the countdown to 0 or below still returns; spawning starts on the
    // following one.
    if (waveCountdown > 0.0f) {
        waveCountdown -= static_cast<float>(runtime().time().delta_time());
        return;
    }
    // The countdown stays at or below 0 while a wave is being placed, so without this test each
    // frame would start another routine for the same wave.
    if (state != SpawnState::SPAWNING) start_routine(SpawnWave(static_cast<std::size_t>(nextWave)));
}

// Searches by tag about once a second and answers true in between, which saves a search per frame.
// The end of a wave may therefore be noticed up to about a second late.
bool WaveSpawner::EnemyIsAlive() {
    searchCountdown -= static_cast<float>(runtime().time().delta_time());
    if (searchCountdown > 0.0f) return true;
    searchCountdown = 1.0f;
    return runtime().find_with_tag("Enemy") != nullptr;
}

void WaveSpawner::WaveCompleted() {
    log().info("Wave Completed!");
    // Only the state string is written; GameMaster's own update shows the screen.
    if (GameMaster* master = runtime().find_object_of_type<GameMaster>())
        master->PanelName = "LevelCompletPanel";
    else
        log().warning(describe() + ": no GameMaster in the scene to show the cleared wave");
    state = SpawnState::COUNTING;
    waveCountdown = timeBetweenWaves;
    // With three waves, nextWave goes 0, 1, 2 and back to 0. The list is not empty here, as update
    // returns early for an empty one.
    if (static_cast<std::size_t>(nextWave) + 1 >= waves.size()) {
        nextWave = 0;
        log().info("ALL WAVES COMPLETE! Looping...");
    } else {
        ++nextWave;
    }
    engine::Prefs& prefs = runtime().prefs();
    // The stored number does not wrap with nextWave: after three waves from 1 it reads 4. At the
    // largest integer it stays there instead of overflowing.
    prefs.set_int(keys::CURRENTWAVE, add_saturating(prefs.get_int(keys::CURRENTWAVE, 1), 1));
}

engine::Routine WaveSpawner::SpawnWave(std::size_t index) {
    // This reference is held across the waits below, so waves must not be resized or replaced
    // while the routine runs.
    const Wave& wave = waves.at(index);
    log().info({"Spawning Wave: ", wave.name});
    state = SpawnState::SPAWNING;
    for (std::int32_t i = 0; i < wave.count; ++i) {
        SpawnEnemy(*wave.enemy);
        // The wait follows each enemy, the last included. A count of 3 at a rate of 0.5 places
        // enemies at about 0, 2 and 4 seconds and turns to WAITING at about 6.
        co_await engine::wait_seconds(1.0f / wave.rate);
    }
    state = SpawnState::WAITING;
}

void WaveSpawner::SpawnEnemy(const engine::Template& enemy) {
    const std::string& name = enemy.prototype->objects().front().name;
    log().info({"Spawning Enemy: ", name});
    // Returning here lets the routine run to its end, so the wave still reaches WAITING with
    // nothing placed.
    if (spawnPoints.empty()) {
        log().error(describe() + ": no spawn point to place " + name + " at");
        return;
    }
    const auto point = runtime().random().range(0, static_cast<std::int32_t>(spawnPoints.size()));
    const engine::Ref<engine::SceneObject>& drawn = spawnPoints.at(static_cast<std::size_t>(point));
    // An empty entry places nothing but must not end the wave, or no wave
    // would ever come again.
    if (!drawn) {
        log().error(describe() + ": spawn point " + std::to_string(point) + " is empty, so " + name +
                    " is not placed");
        return;
    }
    runtime().instantiate(enemy, drawn->transform().position(), drawn->transform().rotation());
}
