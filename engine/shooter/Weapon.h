#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/Component.h"
#include "engine/math/Ray.h"

namespace engine {

template <class T>
class Binder;
struct RaycastHit;

// Who pulls the trigger, which decides what a round may hurt.
enum class Shooter { player, enemy };

// One weapon of the shooter framework, on its own object under the player:
//     - Weapon:
//         magazine_capacity: 30      # rounds a full magazine holds (required)
//         rounds_in_magazine: 30
//         owned: true
//         damage: 25                 # hit points a round takes
//         fire_rate: 8               # rounds a second at most
//         range: 120                 # metres a round reaches
//         reload_time: 1.6           # seconds of game time to refill
// The object is active while the player holds the weapon. The owned flag
// decides whether the player may take it in hand; its changes are recorded
// as {"event":"owned","path":…,"value":…}, since nothing else on screen
// tells which weapons a mission lets the player use.
//
// A round flies along the centre ray of the main camera, where the crosshair
// is (along the weapon's own forward axis in a scene without a camera),
// through trigger zones and on the layers rays see by default, and
// hurts the NpcDamage or FpsPlayer of the object it hits or of the nearest
// ancestor that has one. An enemy's weapon fires along the ray its enemy
// gives, and its rounds hurt only the player: a soldier in the line of fire
// stops a round but is not wounded by it. Every round is recorded as
// {"event":"shot","weapon":…,"hit":path or "none"}.
class Weapon : public Component {
    ENGINE_COMPONENT(Weapon, Component)
public:
    static void bind(Binder<Weapon>& b);

    bool owned() const noexcept { return owned_; }
    void set_owned(bool owned);

    std::int32_t rounds_in_magazine() const noexcept { return rounds_in_magazine_; }
    std::int32_t magazine_capacity() const noexcept { return magazine_capacity_; }
    float range() const noexcept { return range_; }
    bool reloading() const noexcept { return reloading_; }
    // A pull of the trigger now would send a round: in hand, not reloading,
    // a round in the magazine and the last shot at least 1 / fire_rate ago.
    bool ready() const noexcept;

    // The ray a round flies along, and what it would hit.
    Ray aim() const;
    std::optional<RaycastHit> aimed_at() const;

    // Sends a round along the aim when ready; otherwise the trigger only clicks.
    void fire();
    // Sends a round along `ray` when ready.
    void fire_along(const Ray& ray, Shooter shooter);
    // Starts refilling the magazine, which is full after reload_time; a full
    // magazine or a reload under way ignores it. Putting the weapon away
    // breaks the reload off.
    void reload();

    // Content that gives more rounds than the magazine holds, a negative
    // count or a rate, range or time below 0 is reported and brought within
    // bounds.
    void awake() override;
    void update() override;
    void on_disable() override;

private:
    void record_shot(const RaycastHit* hit) const;
    std::optional<RaycastHit> first_hit(const Ray& ray) const;

    bool owned_ = false;
    bool reloading_ = false;
    std::int32_t rounds_in_magazine_ = 0;
    std::int32_t magazine_capacity_ = 0;
    float damage_ = 10.0f;
    float fire_rate_ = 10.0f;
    float range_ = 100.0f;
    float reload_time_ = 1.5f;
    double next_shot_ = 0.0;    // game time
    double reloaded_at_ = 0.0;  // game time
};

}  // namespace engine
