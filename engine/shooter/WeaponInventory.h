#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/shooter/Weapon.h"

namespace engine {

template <class T>
class Binder;

// The weapons the player carries, on the player's object, by the framework's
// weapon numbers:
//     - WeaponInventory: { weapons: [null, null, /Player/Rifle, /Player/Shotgun], starting_weapon: 2 }
// Numbers below first_game_weapon belong to the framework's own hands
// (unarmed and melee) and may be left empty; a game's weapon k is number
// first_game_weapon + k. When the player starts, the starting weapon is taken
// in hand whatever its owned flag: the game sets the flags of a mission's
// weapons once its components run, and a start comes before any of that.
// Other parts of the player (health, what hits it) live in components of
// their own beside this one.
class WeaponInventory : public Component {
    ENGINE_COMPONENT(WeaponInventory, Component)
public:
    static constexpr int first_game_weapon = 2;
    static constexpr int none = -1;

    static void bind(Binder<WeaponInventory>& b);

    std::int32_t starting_weapon() const noexcept { return starting_weapon_; }
    // Read when the player starts; a later change waits for the next start.
    void set_starting_weapon(std::int32_t number) noexcept { starting_weapon_ = number; }

    int weapon_count() const noexcept { return static_cast<int>(weapons_.size()); }
    // The weapon with that number, or nullptr for an empty or unknown number.
    Weapon* weapon(int number) const noexcept;
    // The number of the weapon in hand, or none.
    int current() const noexcept { return current_; }
    Weapon* current_weapon() const noexcept { return weapon(current_); }

    // The player's choice of weapon: refused, with false, for an empty or
    // unknown number and for a weapon not owned.
    bool select(int number);

    void start() override;

private:
    void select_from_input(int number);
    // Shows the weapon `number` and hides every other one.
    void hold(int number);

    std::vector<Ref<Weapon>> weapons_;
    std::int32_t starting_weapon_ = first_game_weapon;
    int current_ = none;
};

}  // namespace engine
