/*
 * Carries the armory's choices into a mission through the preference store. On awake it finds the
 * player's inventory and reads the chosen weapon number, and on start it turns that number into
 * the inventory's starting weapon. From then on every update copies the unlock flags onto the
 * weapons and writes the active weapon's rounds to the ammunition text.
 */
#include "commando/frontend/GunLockManagemnt.h"

#include <string>

#include "core/PrefKeys.h"
#include "engine/binding/Binder.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/Runtime.h"

void GunLockManagemnt::bind(engine::Binder<GunLockManagemnt>& b) {
    b.purpose("Arms the mission's player with the weapon chosen in the armory and shows its ammunition");
    b.field("weaponObje", &GunLockManagemnt::weaponObje, "the player's weapons, by armory weapon number").required();
    b.field("totalAmmo", &GunLockManagemnt::totalAmmo, "the Text that shows the rounds of the weapon in hand")
        .required();
}

void GunLockManagemnt::awake() {
    firstWeapon = runtime().find_object_of_type<engine::WeaponInventory>();
    firstWeapon.set_label("firstWeapon");
    currentWeapon = runtime().prefs().get_int(keys::currentWeapon, 0);
    for (std::size_t i = 0; i < weaponObje.size(); ++i)
        if (!weaponObje[i]) log().error(describe() + ": weaponObje entry " + std::to_string(i) + " is empty");
}

void GunLockManagemnt::start() {
    engine::WeaponInventory& inventory = *firstWeapon;
    // The number comes from the store, so it is checked against the weapon list first; with four
    // weapons, 0 to 3 pass, while -1 and 4 are logged and leave the inventory unchanged.
    if (currentWeapon < 0 || currentWeapon >= static_cast<std::int32_t>(weaponObje.size())) {
        log().error(describe() + ": the stored weapon " + std::to_string(currentWeapon) +
                    " is not one of this mission's weapons; the player keeps starting weapon " +
                    std::to_string(inventory.starting_weapon()));
        return;
    }
    // The inventory counts from first_game_weapon, so the armory's zero-based number is shifted by
    // that offset.
    inventory.set_starting_weapon(currentWeapon + engine::WeaponInventory::first_game_weapon);
}

void GunLockManagemnt::update() {
    for (std::size_t i = 0; i < weaponObje.size(); ++i)
        if (engine::Weapon* weapon = weaponObje[i].get())
            weapon->set_owned(runtime().prefs().get_int(keys::indexed(keys::currentWeapon, static_cast<int>(i)), 0) ==
                              1);
    const engine::Weapon* shown = nullptr;
    // If several weapons are active, the last in the list wins; if none is, the text keeps its
    // previous value.
    for (const auto& entry : weaponObje)
        if (const engine::Weapon* weapon = entry.get(); weapon != nullptr && weapon->object().active_in_hierarchy())
            shown = weapon;
    if (shown != nullptr)
        totalAmmo->set_text(std::to_string(shown->rounds_in_magazine()) + "/" +
                            std::to_string(shown->magazine_capacity()));
}
