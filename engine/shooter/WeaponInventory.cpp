/*
 * Keeps at most one weapon number in hand by switching the weapons' objects on and off. start
 * takes the starting weapon without asking whether it is owned, while select asks first. Both end
 * in hold, the one place that changes current_.
 */
#include "engine/shooter/WeaponInventory.h"

#include <string>

#include "engine/binding/Binder.h"
#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"

namespace engine {

void WeaponInventory::bind(Binder<WeaponInventory>& b) {
    b.purpose("The weapons the player carries, by weapon number, and the one in hand");
    b.field("weapons", &WeaponInventory::weapons_,
            "the Weapon of each number; the framework's own numbers may be empty")
        .required();
    b.field("starting_weapon", &WeaponInventory::starting_weapon_, "the number taken in hand when the player starts");
    b.method("select", &WeaponInventory::select_from_input, "takes the weapon of that number in hand if it is owned");
    // Game components set the starting weapon in their own start; the player
    // starts after them.
    b.execution_order(100);
}

Weapon* WeaponInventory::weapon(int number) const noexcept {
    // This catches none (-1) too, so current_weapon gives nullptr while nothing is in hand.
    if (number < 0 || number >= weapon_count()) return nullptr;
    return weapons_[static_cast<std::size_t>(number)].get();
}

void WeaponInventory::start() {
    if (weapon(starting_weapon_) == nullptr) {
        log().error(describe() + ": starting weapon " + std::to_string(starting_weapon_) +
                    " is not one of its weapons; the player holds none");
        // No index equals none, so this hides every weapon.
        hold(none);
        return;
    }
    hold(starting_weapon_);
}

bool WeaponInventory::select(int number) {
    const Weapon* chosen = weapon(number);
    // A refusal leaves the weapon in hand as it was.
    if (chosen == nullptr || !chosen->owned()) return false;
    hold(number);
    return true;
}

void WeaponInventory::select_from_input(int number) {
    if (!select(number)) log().warning(describe() + ": weapon " + std::to_string(number) + " cannot be selected");
}

void WeaponInventory::hold(int number) {
    current_ = number;
    // A weapon needs a single number: listed under 2 and 3, hold(2) would switch it on and then
    // off again.
    for (int i = 0; i < weapon_count(); ++i)
        if (Weapon* each = weapon(i)) each->object().set_active(i == number);
}

}  // namespace engine
