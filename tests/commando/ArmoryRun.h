#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameClasses.h"
#include "commando/frontend/GunLockManagemnt.h"
#include "commando/frontend/WeaponSwitch.h"
#include "core/PrefKeys.h"
#include "engine/binding/ClassRegistry.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/Runtime.h"
#include "tests/TestRuntime.h"

namespace armory_test {

// A runtime over the real content with every trace event recorded and the
// preferences in memory.
struct ArmoryRun : testing_support::TestRuntime {
    explicit ArmoryRun(std::initializer_list<std::string_view> ad_settings = {}) { configure_ads(ad_settings); }

    // Opens the armory with `coins` in the store and `mission` remembered
    // as the main menu does.
    void open_armory(std::int32_t coins, const std::optional<std::string>& mission) {
        runtime.prefs().set_int(keys::HightScore, coins);
        if (mission) runtime.prefs().set_string(keys::Scene, *mission);
        open("Inventory");
    }
    WeaponSwitch& armory() { return component<WeaponSwitch>("/Armory"); }

    std::int32_t coins() { return runtime.prefs().get_int(keys::HightScore, 0); }
    bool unlocked(int weapon) { return runtime.prefs().has_key(keys::indexed(keys::currentWeapon, weapon)); }
};

}  // namespace armory_test
