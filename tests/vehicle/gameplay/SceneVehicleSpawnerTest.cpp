// The spawner on small scenes: the set-up per game type, the play counters,
// the lens flares, the day and night dressing and the highway's start.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "core/PrefKeys.h"
#include "engine/core/Time.h"
#include "engine/motion/RigidBody.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/FlareLayer.h"
#include "engine/render/Light.h"
#include "engine/render/TrailRenderer.h"
#include "tests/vehicle/gameplay/GameplayHarness.h"
#include "vehicle/frontend/VehicleList.h"
#include "vehicle/gameplay/CoinsPooling.h"
#include "vehicle/gameplay/RoadPooling.h"
#include "vehicle/gameplay/SceneVehicleSpawner.h"
#include "vehicle/gameplay/TrafficPooling.h"

namespace {

using gameplay_test::GameplayRuntime;

// One row of the set-up table. An empty carIndex means that no choice is stored, which is expected
// to give the same vehicle as index 0. Where camera_follows is false, the camera's playerCar must
// stay null, although distance, height and reverseCam are still checked.
struct Expected {
    const char* scene;
    std::optional<int> carIndex;
    const char* vehicle;
    const char* counter;
    bool camera_follows;
    float distance;
    float height;
    bool reverseCam;
    bool platforms_active;
};

TEST(SceneVehicleSpawner, SetsUpEachGameTypeAndCountsItsPlay) {
    const char* counters[] = {"TotalArenaPlays", "TotalHighwayPlays", "FreeRoamPlays"};
    // The camera values depend on both the scene and the vehicle: in FreeRoam vehicle 0 gets 8 and
    // 3, while vehicle 8 gets 14 and 6, loses reverseCam and has the platforms hidden. In Arena
    // and Highway the two vehicles share one set-up.
    for (const Expected& c : {
             Expected{"Arena", std::nullopt, "Travis", "TotalArenaPlays", false, 10, 5, true, true},
             Expected{"Arena", 8, "Chopper", "TotalArenaPlays", false, 10, 5, true, true},
             Expected{"FreeRoam", 0, "Travis", "FreeRoamPlays", true, 8, 3, true, true},
             Expected{"FreeRoam", 8, "Chopper", "FreeRoamPlays", true, 14, 6, false, false},
             Expected{"Highway", std::nullopt, "Travis", "TotalHighwayPlays", true, 6.5f, 7.5f, false, true},
             Expected{"Highway", 8, "Chopper", "TotalHighwayPlays", true, 6.5f, 7.5f, false, true},
         }) {
        SCOPED_TRACE(std::string(c.scene) + " with vehicle " + c.vehicle);
        GameplayRuntime game;
        if (c.carIndex) game.runtime.prefs().set_int(keys::CarIndex, *c.carIndex);
        // Starting from 41 shows that the spawner adds to the stored count: one play gives 42,
        // where a plain write of 1 would be caught.
        game.runtime.prefs().set_int(c.counter, 41);
        game.open(c.scene);

        EXPECT_EQ(game.vehicle().name(), c.vehicle);
        const engine::Transform& spawner = game.object("/Spawner").transform();
        EXPECT_TRUE(engine::is_near(game.vehicle().transform().rotation(), spawner.rotation()));
        EXPECT_EQ(game.runtime.time().time_scale(), 1.2f);
        EXPECT_EQ(game.runtime.time().target_frame_rate(), 50);
        // The conversion to std::string makes this a comparison of text, since two const char
        // pointers would be compared by address. The counters of the other game types must still
        // be missing, which the default of -1 shows.
        for (const char* counter : counters)
            EXPECT_EQ(game.runtime.prefs().get_int(counter, -1), counter == std::string(c.counter) ? 42 : -1)
                << counter;

        auto& camera = game.component<VehicleCamera>("/Rig");
        EXPECT_EQ(camera.playerCar.get(), c.camera_follows ? &game.vehicle() : nullptr);
        EXPECT_EQ(camera.distance, c.distance);
        EXPECT_EQ(camera.height, c.height);
        EXPECT_EQ(camera.reverseCam, c.reverseCam);
        EXPECT_EQ(game.object("/Platforms").active_self(), c.platforms_active);
    }
}

TEST(SceneVehicleSpawner, EachSpawnIsOneMoreVehicleAndOneMorePlay) {
    GameplayRuntime game;
    game.open("Arena");
    // Opening the scene has already spawned one vehicle and counted one play, so this direct call
    // brings both numbers to 2. It also shows that Spawn does not remove the earlier vehicle.
    SceneVehicleSpawner::Instance(game.runtime)->Spawn(8);
    EXPECT_EQ(game.runtime.world().find_all_with_tag("Player").size(), 2u);
    EXPECT_EQ(game.runtime.prefs().get_int(keys::TotalArenaPlays), 2);
}

TEST(SceneVehicleSpawner, AVehicleIndexWithoutATemplateDrivesVehicleZeroAndSaysSoOnce) {
    // The indices cover a negative number, values with no template in their scene and one far out
    // of range; each must end in the same fallback.
    for (const auto& [scene, index] :
         {std::pair{"Arena", -1}, std::pair{"Arena", 3}, std::pair{"FreeRoam", 11}, std::pair{"Highway", 42}}) {
        SCOPED_TRACE(std::string(scene) + " with vehicle " + std::to_string(index));
        GameplayRuntime game;
        game.runtime.prefs().set_int(keys::CarIndex, index);
        game.open(scene);
        // The extra frames give a repeated error or a second spawn time to show up before the
        // counts are checked.
        game.frames(5);
        EXPECT_EQ(game.runtime.world().find_all_with_tag("Player").size(), 1u);
        EXPECT_EQ(game.vehicle().name(), "Travis");
        EXPECT_EQ(game.runtime.prefs().get_int(keys::CarIndex), index) << "the stored choice is the player's";
        // Two checks work together here: exactly one error is logged in total, and the one with
        // the expected text is that error.
        EXPECT_EQ(game.logged("error").size(), 1u) << game.trace.text();
        const std::string error =
            VehicleList::describe_kind(index) + " has no template, so vehicle 0 (Travis) is driven instead";
        EXPECT_EQ(game.trace.matching({R"("level":"error")", error}).size(), 1u) << error;
    }
}

TEST(SceneVehicleSpawner, WithoutATemplateForVehicleZeroEitherNothingIsSpawned) {
    GameplayRuntime game;
    game.open("Arena");
    SceneVehicleSpawner& spawner = *SceneVehicleSpawner::Instance(game.runtime);
    // Cleared after the scene has opened, so one vehicle and one counted play already exist before
    // the failing spawns.
    spawner.playerCars[0] = nullptr;
    // 42 has no template and falls back to 0, which now has none either; 0 fails directly. The two
    // paths log different texts, and both are matched below.
    for (const int index : {42, 0}) {
        spawner.Spawn(index);
        // Still the one vehicle from opening the scene, so neither call added another.
        EXPECT_EQ(game.runtime.world().find_all_with_tag("Player").size(), 1u) << index;
    }
    // A spawn that yields no vehicle is not counted as a play.
    EXPECT_EQ(game.runtime.prefs().get_int(keys::TotalArenaPlays), 1);
    for (const char* error : {"vehicle 42 has no template, nor has vehicle 0 (Travis), so no vehicle",
                              "vehicle 0 (Travis) has no template, so no vehicle"})
        EXPECT_EQ(game.trace.matching({R"("level":"error")", error}).size(), 1u) << error;
}

TEST(SceneVehicleSpawner, LensFlaresGoUnlessTheSwitchIsStoredAsAnythingButZero) {
    // The empty optional stands for a missing key, which must behave like a stored 0.
    for (const std::optional<int> stored :
         {std::optional<int>{}, std::optional<int>{0}, std::optional<int>{1}, std::optional<int>{2}}) {
        GameplayRuntime game;
        if (stored) game.runtime.prefs().set_int(keys::LensFlares, *stored);
        game.open("Arena");
        // stored is tested first because reading an empty optional is undefined.
        const bool kept = stored && *stored != 0;
        SCOPED_TRACE(stored ? std::to_string(*stored) : std::string("missing"));
        // The switch acts in three places: the scene's sun, the lights on the spawned vehicle and
        // the camera's flare layer. Checking them together catches a set-up that changes only some
        // of them.
        EXPECT_EQ(game.component<engine::Light>("/Sun").flare() != nullptr, kept);
        EXPECT_EQ(game.vehicle().find_child("Lamp Left/Head light")->get_component<engine::Light>()->flare() != nullptr,
                  kept);
        EXPECT_EQ(game.component<engine::FlareLayer>("/Rig/Lens").enabled(), kept);
    }
}

TEST(SceneVehicleSpawner, NightLightsTheHeadLightsWithAShaftEachAndShowsTheTrails) {
    struct Case {
        const char* scene;
        bool night;
    };
    // Of these two scenes, FreeRoam is the one dressed for night and Arena the one dressed for
    // day.
    for (const Case c : {Case{"FreeRoam", true}, Case{"Arena", false}}) {
        SCOPED_TRACE(c.scene);
        GameplayRuntime game;
        game.open(c.scene);
        engine::SceneObject& vehicle = game.vehicle();
        for (const char* path : {"Lamp Left/Head light", "Lamp Right/Head light"}) {
            engine::SceneObject& lamp = *vehicle.find_child(path);
            EXPECT_EQ(lamp.get_component<engine::Light>()->intensity(), c.night ? 1.0f : 0.0f) << path;
            // This is an ASSERT because the code below takes the front child, which must exist. By
            // day the lamp has no children at all, so no shaft may be left there either.
            ASSERT_EQ(lamp.children().size(), c.night ? 1u : 0u) << path;
            if (!c.night) continue;
            const engine::SceneObject& shaft = *lamp.children().front();
            EXPECT_EQ(shaft.name(), "Light Shaft");
            // The shaft has to sit on its lamp in world space; the small tolerance allows for
            // rounding through the parent transforms.
            EXPECT_LT(engine::distance(shaft.transform().position(), lamp.transform().position()), 1e-5f);
        }
        // This light differs from the real head lights only in its capital L. Its intensity must
        // stay at 0.5, neither lit to 1 nor put out to 0, and it gets no shaft.
        engine::SceneObject& lookalike = *vehicle.find_child("Head Light");
        EXPECT_EQ(lookalike.get_component<engine::Light>()->intensity(), 0.5f)
            << "a different letter case is no head light";
        EXPECT_TRUE(lookalike.children().empty());
        EXPECT_EQ(vehicle.find_child("Tail")->get_component<engine::TrailRenderer>()->enabled(), c.night);
        // The probe on the vehicle counts the night messages it receives: exactly one at night and
        // none by day.
        EXPECT_EQ(vehicle.get_component<gameplay_test::MessageProbe>()->nightModes, c.night ? 1 : 0);
    }
}

TEST(SceneVehicleSpawner, TheHighwayHandsTheVehicleToThePoolsAndPushesItForward) {
    GameplayRuntime game;
    game.open("Highway");
    engine::SceneObject& vehicle = game.vehicle();
    // The three pools must point at the spawned vehicle itself, so addresses are compared and not
    // names.
    EXPECT_EQ(RoadPooling::Instance(game.runtime)->player.get(), &vehicle);
    EXPECT_EQ(TrafficPooling::Instance(game.runtime)->player.get(), &vehicle);
    CoinsPooling& coins = *CoinsPooling::Instance(game.runtime);
    EXPECT_EQ(coins.player.get(), &vehicle);
    ASSERT_EQ(coins.pooledObjects.size(), 2u) << "the coin pool is initialised";
    // Read before the next frame runs, so the vehicle is still where it was when the coins were
    // placed around it.
    for (const auto& coin : coins.pooledObjects) {
        const float ahead = coin->transform().position().z - vehicle.transform().position().z;
        EXPECT_TRUE(ahead >= 100.0f && ahead < 5000.0f) << ahead;
    }
    game.frames(1);
    // 250 units per second squared over the first fixed step of 0.02 s.
    EXPECT_NEAR(vehicle.get_component<engine::RigidBody>()->velocity().z, 5.0f, 1e-4f);
    // No sideways speed may appear, so the push acts along z alone.
    EXPECT_NEAR(vehicle.get_component<engine::RigidBody>()->velocity().x, 0.0f, 1e-6f);
}

}  // namespace
