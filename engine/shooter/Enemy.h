#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/binding/EventList.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec3.h"

namespace engine {

template <class T>
class Binder;
class FpsPlayer;
class NavMeshAgent;
class NpcDamage;
class Weapon;

// How an enemy leaves the fight: its whole body goes at once, or its parts
// fall apart as free rigid bodies.
enum class DeathPath { plain, ragdoll };
constexpr std::array<std::string_view, 2> enum_names(DeathPath) { return {"plain", "ragdoll"}; }

// A foe of the shooter framework, on an object tagged "Enemy" with a
// NavMeshAgent, its NpcDamage and (so that rounds find it where it walks) a
// kinematic RigidBody with its colliders:
//     - Enemy:
//         attack_range: 2.5     # metres from the player within which it attacks
//         attack_rate: 1        # attacks a second
//         attack_damage: 10     # hit points an attack takes from the player
//         weapon: /Soldier/Rifle  # a Weapon on a child; none (or inactive): hand to hand only
//         spread: 4             # degrees a round strays at most, each way
//         eye_height: 1.5       # metres above its feet that it sees and shoots from
//         takes_cover: true     # hides from the player while reloading; else holds position
//         cover_search: 8       # metres around it that it looks for cover in
//         death: plain          # or ragdoll
//         parts: [ /Soldier/Torso, /Soldier/Head ]   # ragdoll: what falls apart
//         part_mass: 8          # kilograms of each fallen part
//         corpse_time: 8        # seconds the fallen parts stay
//         kill_counter: EnemyKilled                  # stored count raised by each kill
//         on_killed: [ { call: ScoreManager.AddScore, arg: 100 } ]
// It walks to the player (the scene's FpsPlayer) and, within attack range,
// stops and attacks at its rate, the first attack as it arrives. An enemy
// with a weapon that sees the player within the weapon's range (a ray from
// its eye reaches the player) stops, faces the player and shoots on the
// weapon's fire rate, each round along its own ray strayed by up to the
// spread, blocked by the level as the player's rounds are. With its magazine
// empty it reloads: it walks to the nearest point of the navigation mesh
// within cover_search from which the level hides the player, or holds its
// position when there is none (or it does not take cover). When its
// hit points run out it dies once, recorded as
// {"event":"died","path":…,"death":"plain"|"ragdoll"}: the kill is counted
// in the stored kill_counter (read, add 1, store; 0 when missing), on_killed
// runs, and no active object tagged "Enemy" is left of it. A plain death
// takes the object away; a ragdoll death first lets go of its parts, which
// fall as rigid bodies of their own for corpse_time.
class Enemy : public Component {
    ENGINE_COMPONENT(Enemy, Component)
public:
    static void bind(Binder<Enemy>& b);

    void awake() override;
    void update() override;

private:
    void chase(const FpsPlayer& player);
    void attack(FpsPlayer& player);
    void halt();
    // Whether a ray from the eye at `eye` reaches the player within `reach`.
    bool sees(const Vec3& eye, const FpsPlayer& player, float reach) const;
    void shoot(Weapon& weapon, const FpsPlayer& player);
    void reload(Weapon& weapon, const FpsPlayer& player);
    Vec3 eye() const;
    void die();
    void credit_kill() const;
    void fall_apart();

    float attack_range_ = 2.5f;
    float attack_rate_ = 1.0f;
    float attack_damage_ = 10.0f;
    Ref<Weapon> weapon_;
    float spread_ = 4.0f;
    float eye_height_ = 1.5f;
    bool takes_cover_ = true;
    float cover_search_ = 8.0f;
    DeathPath death_ = DeathPath::plain;
    std::vector<Ref<SceneObject>> parts_;
    float part_mass_ = 8.0f;
    float corpse_time_ = 8.0f;
    std::string kill_counter_;
    EventList on_killed_;

    Ref<NavMeshAgent> agent_;
    Ref<NpcDamage> damage_;
    Ref<FpsPlayer> player_;
    bool dead_ = false;
    bool chasing_ = false;
    Vec3 chased_to_;
    double next_attack_ = 0.0;  // game time
};

}  // namespace engine
