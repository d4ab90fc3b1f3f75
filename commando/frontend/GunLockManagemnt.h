#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/shooter/Weapon.h"
#include "engine/shooter/WeaponInventory.h"
#include "engine/ui/Text.h"

namespace engine {
template <class T>
class Binder;
}  // namespace engine

// The armory's counterpart in a mission: hands the weapon chosen there and
// the unlocked weapons to the shooter framework's player, and shows the
// ammunition of the weapon in hand. `weaponObje` lists the player's weapons
// by armory weapon number.
class GunLockManagemnt : public engine::Component {
    ENGINE_COMPONENT(GunLockManagemnt, engine::Component)
public:
    static void bind(engine::Binder<GunLockManagemnt>& b);

    std::vector<engine::Ref<engine::Weapon>> weaponObje;
    engine::Ref<engine::Text> totalAmmo;
    engine::Ref<engine::WeaponInventory> firstWeapon;
    std::int32_t currentWeapon = 0;

    void awake() override;
    // A stored weapon number the mission has no weapon for (a tampered
    // store) is reported, and the player keeps the inventory's own choice.
    void start() override;
    void update() override;
};
