// The player vehicle's pickups, battery, heads-up display and near misses
// on a small highway.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "core/PrefKeys.h"
#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/motion/RigidBody.h"
#include "engine/prefs/Prefs.h"
#include "engine/trace/Trace.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "tests/vehicle/gameplay/GameplayHarness.h"
#include "vehicle/gameplay/CoinsPooling.h"
#include "vehicle/gameplay/VehicleBattery.h"
#include "vehicle/gameplay/VehicleController.h"

namespace {

using gameplay_test::GameplayRuntime;
namespace fs = std::filesystem;

// The process id and the test's name go into the path, so neither parallel runs nor two tests of
// one run share a directory. It needs a running test, because current_test_info() is null outside
// one. Anything left under the same name is removed first, so a test starts with no stored
// preferences.
fs::path scratch_dir() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    fs::path dir = fs::temp_directory_path() /
                   ("outrider-pickups-" + std::to_string(::getpid()) + "-" + std::string(test->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// The fixture's members depend on their order: dir must exist before game takes the preferences
// path inside it, and game before started opens the scene. The destructor removes the directory
// through the error_code overload, so a failed removal cannot throw out of a destructor.
struct Highway : ::testing::Test {
    ~Highway() override {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    // The vehicle at `position`, rolling along +z at `speed`.
    void place(const engine::Vec3& position, float speed) {
        // The pose comes first because it clears the velocity; set after the velocity, it would
        // wipe out the speed asked for.
        body().set_pose(position, engine::Quat::identity(), engine::Velocity::clear);
        body().set_velocity({0, 0, speed});
    }
    engine::RigidBody& body() { return *game.vehicle().get_component<engine::RigidBody>(); }
    VehicleBattery& battery() { return *game.vehicle().get_component<VehicleBattery>(); }
    std::int32_t coins() { return game.runtime.prefs().get_int(keys::PlayerCoins); }
    // The coins a run started now would find, were this one killed.
    std::int32_t saved_coins() const {
        // A second Prefs loads the file from disk, so the result shows what was really written and
        // not what the running game holds in memory.
        engine::Trace trace;
        const engine::Log log{trace};
        engine::Prefs stored{dir / "prefs.yaml", trace, log};
        stored.load();
        return stored.get_int(keys::PlayerCoins);
    }
    std::size_t sounds(const std::string& clip) {
        // The closing quote belongs to the pattern, so a clip whose name merely begins with `clip`
        // is not counted.
        return game.trace.matching({R"("call":"one_shot")", R"("clip":")" + clip + '"'}).size();
    }

    const fs::path dir = scratch_dir();
    GameplayRuntime game{dir / "prefs.yaml"};
    // The comma expression opens the scene while the fixture is being built, so each test body
    // starts with the scene open.
    bool started = (game.open("Pickups"), true);
};

TEST_F(Highway, DrivingThroughAPooledCoinCollectsItOnce) {
    engine::SceneObject& coin = *CoinsPooling::Instance(game.runtime)->pooledObjects.at(0);
    coin.transform().set_position({0, 0, 6});
    // From 95 one coin makes 105; a coin collected twice would show as 115.
    game.runtime.prefs().set_int(keys::PlayerCoins, 95);
    // At 10 units a second for one second the vehicle runs from z 0 to about z 10, straight
    // through the coin at z 6.
    place({0, 0, 0}, 10);
    game.run(1.0);
    EXPECT_FALSE(coin.active_self());
    EXPECT_EQ(coins(), 105);
    EXPECT_EQ(saved_coins(), 105) << "saved at once, not only when the run ends";
    EXPECT_EQ(sounds("Coins"), 1u);
    EXPECT_EQ(game.component<engine::Text>("/Canvas/Hud/Points").text(), "105");
}

TEST_F(Highway, EachCollectablePaysWhatItsTagNamesAndABatteryRecharges) {
    struct Case {
        const char* name;
        std::int32_t paid;
        const char* sound;
    };
    // The battery pickup has to lift this 10 to the 60 expected at the end, a gain of 50.
    battery().energy = 10;
    // An empty sound marks the row that is no pickup: the rock must pay nothing and stay active,
    // while the others vanish and play their clip once more.
    for (const Case c : {Case{"Battery", 0, "Battery"}, Case{"Coins 25", 25, "Coins"}, Case{"Coins 50", 50, "Coins"},
                         Case{"Coins 100", 100, "Coins"}, Case{"Coins 500", 500, "Coins"}, Case{"Rock", 0, ""}}) {
        engine::SceneObject& pickup = game.object(std::string("/CollectableObjets/") + c.name);
        const std::int32_t before = coins();
        const std::size_t heard = c.sound[0] ? sounds(c.sound) : 0;
        // Speed 0 keeps the vehicle on the pickup and the battery from draining between the cases.
        place(pickup.transform().position(), 0);
        game.frames(3);
        EXPECT_EQ(coins() - before, c.paid) << c.name;
        EXPECT_EQ(saved_coins(), coins()) << c.name;
        EXPECT_EQ(pickup.active_self(), c.sound[0] == '\0') << c.name;
        if (c.sound[0]) {
            EXPECT_EQ(sounds(c.sound), heard + 1) << c.name;
        }
    }
    EXPECT_NEAR(battery().energy, 60.0f, 1e-3f);
}

TEST_F(Highway, TheBatteryDrainsOnlyWhileMovingWarnsOnceAndEndsTheGameWhenEmpty) {
    auto& bar = game.component<engine::Slider>("/Canvas/Hud/Energy");
    battery().energy = 22;
    battery().drainPerSecond = 10;
    place({0, 0, 0}, 0);
    game.run(1.0);
    EXPECT_EQ(battery().energy, 22.0f) << "at rest";
    EXPECT_FLOAT_EQ(bar.value(), 0.22f);

    place({0, 0, 0}, 5);
    // Half a second at 10 a second takes about 5, from 22 to about 17, which carries the energy
    // past the warning mark.
    game.run(0.5);
    EXPECT_LT(battery().energy, 20.0f);
    EXPECT_EQ(sounds("LowBattery"), 1u);
    // The bar shows whole points rounded up, so an energy of 16.9 reads as 0.17.
    EXPECT_FLOAT_EQ(bar.value(), std::ceil(battery().energy) / 100.0f);
    // A further second leaves about 7: still below the mark, so no second warning, and above zero,
    // so no game over yet.
    game.run(1.0);
    EXPECT_EQ(sounds("LowBattery"), 1u) << "once per fall below the mark";
    EXPECT_FALSE(game.object("/GameOver").active_self());

    // This would take 15 from the remaining 7 or so; the energy must stop at exactly 0 and not go
    // negative.
    game.run(1.5);
    EXPECT_EQ(battery().energy, 0.0f);
    EXPECT_TRUE(battery().empty());
    EXPECT_TRUE(game.object("/GameOver").active_self());
    EXPECT_EQ(bar.value(), 0.0f);
    // The engine is off, but the vehicle is not held where it ran dry: it
    // rolls on.
    EXPECT_FALSE(game.vehicle().get_component<VehicleController>()->engine_running());
    EXPECT_FALSE(body().is_kinematic());
    const float z = game.vehicle().transform().position().z;
    game.run(0.5);
    EXPECT_GT(game.vehicle().transform().position().z, z);
    EXPECT_EQ(game.vehicle().get_component<gameplay_test::MessageProbe>()->disables, 0);
}

TEST_F(Highway, TheOverSpeedIndicatorShowsAboveItsSpeed) {
    auto& indicator = game.component<engine::Animator>("/Canvas/Hud/OverSpeed");
    // The order matters: the middle case proves that the indicator goes off again, and the last
    // that it can come back.
    for (const auto& [speed, over] : {std::pair{30.0f, true}, std::pair{10.0f, false}, std::pair{26.0f, true}}) {
        place({0, 0, 0}, speed);
        game.frames(1);
        EXPECT_EQ(indicator.get_bool("OverSpeed"), over) << speed;
    }
}

TEST(NearMiss, ACarCloseBesideAFastVehiclePlaysOneClip) {
    struct Case {
        float car_x;
        float speed;
        std::size_t clips;
    };
    // The first two cases pass on either side; the third is close but too slow, the fourth fast
    // but too far to the side. Each case has its own runtime, so clips from an earlier one are not
    // counted.
    for (const Case c : {Case{2.5f, 20, 1}, Case{-2.5f, 20, 1}, Case{2.5f, 10, 0}, Case{4.0f, 20, 0}}) {
        GameplayRuntime game;
        game.open("Pickups");
        game.object("/Parked Car").transform().set_position({c.car_x, 0, 60});
        auto& body = *game.vehicle().get_component<engine::RigidBody>();
        body.set_pose({0, 0, 30}, engine::Quat::identity(), engine::Velocity::clear);
        body.set_velocity({0, 0, c.speed});
        game.run(4.0);
        // From z 30, four seconds at 10 reach about z 70, beyond the car at z 60. Without this
        // check, a case that expects no clip could pass because the vehicle never got to the car.
        ASSERT_GT(game.vehicle().transform().position().z, 66.0f);
        EXPECT_EQ(game.trace.matching({R"("path":"/Highway")", R"("call":"one_shot")", "Whoosh"}).size(), c.clips)
            << "car at x " << c.car_x << ", speed " << c.speed;
    }
}

}  // namespace
