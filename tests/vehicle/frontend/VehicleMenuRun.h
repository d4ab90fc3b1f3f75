#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "core/PrefKeys.h"
#include "engine/content/ContentLibrary.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/Runtime.h"
#include "tests/TestRuntime.h"
#include "vehicle/frontend/MenuHandlerMainMenu.h"
#include "vehicle/frontend/Showroom.h"
#include "vehicle/frontend/ShowroomHandler.h"
#include "vehicle/frontend/VehicleList.h"

namespace vehicle_menu_test {

namespace fs = std::filesystem;

inline constexpr std::string_view menuScene = "VehicleMainMenu";

// Folders made for this test process, removed when it ends.
struct MadeContents {
    ~MadeContents() {
        std::error_code ignored;
        for (const fs::path& root : roots) fs::remove_all(root, ignored);
    }
    std::vector<fs::path> roots;
};
inline MadeContents& made_contents() {
    static MadeContents made;
    return made;
}

// Which vehicle templates a test's content holds: the game's own, or the
// tests' stand-ins (a root tagged "Player" and nothing else), for what must
// hold whatever the vehicles carry.
enum class Vehicles { game, stand_ins };

// The game's content, with a vehicle template for every kind but the
// `omitted` ones. Files are linked, not copied, so edits to the content count.
inline fs::path menu_content(std::initializer_list<std::string_view> omitted = {}, Vehicles vehicles = Vehicles::game) {
    std::string name = "outrider-vmenu-" + std::to_string(::getpid());
    if (vehicles == Vehicles::stand_ins) name += "-stand-ins";
    for (const std::string_view kind : omitted) name += "-" + std::string(kind);
    const fs::path root = fs::temp_directory_path() / name;
    if (fs::exists(root)) return root;
    const fs::path staging = root.string() + ".staging";
    fs::remove_all(staging);
    const fs::path game = testing_support::game_content();
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(game)) {
        if (!entry.is_regular_file()) continue;
        const fs::path target = staging / fs::relative(entry.path(), game);
        fs::create_directories(target.parent_path());
        fs::create_symlink(entry.path(), target);
    }
    const fs::path folder = staging / "templates" / "PlayerVehicles";
    for (const std::string_view kind : VehicleList::names) {
        const fs::path file = folder / (std::string(kind) + ".yaml");
        bool omit = false;
        for (const std::string_view left_out : omitted) omit = omit || left_out == kind;
        if (omit || vehicles == Vehicles::stand_ins) fs::remove(file);
        if (!omit && vehicles == Vehicles::stand_ins)
            fs::create_symlink(testing_support::test_data("vmenu/PlayerVehicles") / file.filename(), file);
    }
    fs::rename(staging, root);
    made_contents().roots.push_back(root);
    return root;
}

// The vehicle main menu over `content`, with every trace event recorded.
struct VehicleMenuRun : testing_support::TestRuntime {
    explicit VehicleMenuRun(std::initializer_list<std::string_view> ad_settings = {},
                            const fs::path& content_dir = testing_support::game_content(),
                            const fs::path& prefs_file = {})
        : TestRuntime(content_dir, default_options(prefs_file)) {
        configure_ads(ad_settings);
    }

    // Boots the menu with the store as `setup` leaves it, and runs its first frame.
    void open(const std::function<void(engine::Prefs&)>& setup = {}) {
        runtime.boot(std::string(menuScene));
        if (setup) setup(runtime.prefs());
        frames(1);
    }
    // Opens the menu and lets the showroom's cool-down pass, so the stand
    // takes a vehicle at once.
    void open_settled(const std::function<void(engine::Prefs&)>& setup = {}) {
        open(setup);
        wait(Showroom::coolDown);
    }
    void wait(double seconds) { run(seconds); }
    MenuHandlerMainMenu& menu() { return component<MenuHandlerMainMenu>("/Menu"); }
    Showroom& showroom() { return component<Showroom>("/ShowroomManager"); }
    ShowroomHandler& handler() { return component<ShowroomHandler>("/ShowroomManager"); }
    // The name of the vehicle on the stand, or "" when the stand is empty.
    std::string on_stand() {
        const engine::SceneObject* car = runtime.find_with_tag("Player");
        return car == nullptr || car->destroy_pending() ? "" : car->name();
    }

    std::int32_t coins() { return runtime.prefs().get_int(keys::PlayerCoins); }
    bool owns(int vehicle) { return runtime.prefs().has_key(keys::indexed(keys::OwnedCarIndex, vehicle)); }
};

}  // namespace vehicle_menu_test
