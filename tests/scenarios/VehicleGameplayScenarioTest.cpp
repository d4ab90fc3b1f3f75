// The four gameplay scenes as the vehicle menu starts them: the spawner's
// set-up per scene, the lens flares, the night dressing, and the gameplay
// menu's pause, reset, restart and return with the real ad facade, and the
// arena's prize button.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/PrefKeys.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/motion/RigidBody.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/FlareLayer.h"
#include "engine/render/Light.h"
#include "engine/render/TrailRenderer.h"
#include "engine/runtime/SceneManager.h"
#include "engine/runtime/ScriptedInput.h"
#include "tests/TestRuntime.h"
#include "tests/scenarios/FromTheSplash.h"
#include "tests/vehicle/frontend/VehicleMenuRun.h"
#include "vehicle/frontend/Showroom.h"
#include "vehicle/frontend/VehicleList.h"
#include "vehicle/gameplay/CoinsPooling.h"
#include "vehicle/gameplay/TrafficCarController.h"
#include "vehicle/gameplay/VehicleCamera.h"

namespace {

using testing_support::start_scene;
using testing_support::TestRuntime;
using vehicle_menu_test::VehicleMenuRun;

// Finds the vehicle by its tag, since its name depends on the stored index. With none in the scene
// it throws with the scene's name, so the test ends there instead of following a null pointer.
engine::SceneObject& vehicle_of(TestRuntime& game) {
    engine::SceneObject* found = game.runtime.find_with_tag("Player");
    if (found == nullptr) throw std::runtime_error("no vehicle in " + game.runtime.scenes().current_name());
    return *found;
}


// The press is dated one frame length ahead on the unscaled clock, so the single frame run here is
// the one that takes it. Scaled time would not do: a pause holds the time scale at 0, and the
// presses on the options panel come during a pause.
void press(TestRuntime& game, const std::string& path) {
    game.runtime.input().press_at(game.runtime.time().unscaled_time() + game.runtime.time().frame_length(), path);
    game.frames(1);
}

// Each case boots its own runtime with only the vehicle index stored, then compares the camera's
// fields, the play counter and the clock with the table's row.
TEST(GameplayScenes, EachSceneSetsUpItsVehicleCameraAndPlayCounter) {
    struct Case {
        const char* scene;
        int carIndex;
        const char* counter;
        float distance;
        float height;
        bool reverseCam;
        bool highwayCam;
        // Left empty for the scenes where the platforms are not looked at; otherwise it says
        // whether they must be active.
        std::optional<bool> platforms;
    };
    // Free roam comes twice because its set-up depends on the vehicle: index 0 gets distance 6,
    // height 2.6, the reverse camera and the platforms, while index 8 gets 11, 5 and neither of
    // them. Both highways count into the same key.
    for (const Case& c : {Case{"Arena", 0, "TotalArenaPlays", 6, 2.6f, true, false, std::nullopt},
                          Case{"Town_Highway", 4, "TotalHighwayPlays", 6.5f, 7.5f, false, true, std::nullopt},
                          Case{"Town_Highway_Night", 8, "TotalHighwayPlays", 6.5f, 7.5f, false, true, std::nullopt},
                          Case{"FreeRoam", 0, "FreeRoamPlays", 6, 2.6f, true, false, true},
                          Case{"FreeRoam", 8, "FreeRoamPlays", 11, 5, false, false, false}}) {
        SCOPED_TRACE(std::string(c.scene) + " with vehicle " + std::to_string(c.carIndex));
        TestRuntime game;
        // Stored before the scene starts, because the vehicle is chosen from this value during the
        // scene's set-up.
        game.runtime.prefs().set_int(keys::CarIndex, c.carIndex);
        start_scene(game, c.scene);
        engine::SceneObject& vehicle = vehicle_of(game);
        EXPECT_EQ(game.runtime.time().time_scale(), 1.2f);
        EXPECT_EQ(game.runtime.time().target_frame_rate(), 50);
        // The preferences begin without this counter, so 1 means that the start was counted
        // exactly once.
        EXPECT_EQ(game.runtime.prefs().get_int(c.counter), 1);
        const auto& camera = game.component<VehicleCamera>("/Chase");
        EXPECT_EQ(camera.playerCar.get(), &vehicle);
        EXPECT_EQ(camera.distance, c.distance);
        EXPECT_EQ(camera.height, c.height);
        EXPECT_EQ(camera.reverseCam, c.reverseCam);
        EXPECT_EQ(camera.highwayCam, c.highwayCam);
        if (c.platforms) {
            EXPECT_EQ(game.object("/Platforms").active_self(), *c.platforms);
        }
        EXPECT_TRUE(game.trace.matching({R"("level":"error")"}).empty());
    }
}

TEST(GameplayScenes, WithoutTheLensFlareSwitchEveryFlareAndFlareLayerIsOff) {
    for (const bool stored_on : {false, true}) {
        TestRuntime game;
        // The off case leaves the key unset rather than storing 0, so it also fixes what a player
        // who never touched the switch gets.
        if (stored_on) game.runtime.prefs().set_int(keys::LensFlares, 1);
        start_scene(game, "FreeRoam");
        EXPECT_EQ(game.component<engine::Light>("/Sun").flare() != nullptr, stored_on);
        EXPECT_EQ(
            vehicle_of(game).find_child("Lights/Left/Head light")->get_component<engine::Light>()->flare() != nullptr,
            stored_on);
        // Three places have to agree: the sun's flare, the flare of a lamp on the spawned vehicle,
        // and the camera's flare layer.
        EXPECT_EQ(game.component<engine::FlareLayer>("/Chase/Camera").enabled(), stored_on);
    }
}

// Whatever rides high (the monster truck) or hovers (the helicopter) takes
// the pickups it passes over as the cars do: a collectable in free roam,
// where every vehicle may drive, and a coin of the highway's pool, which the
// vehicle menu keeps those two off but a run started in the scene is not.
TEST(GameplayScenes, EveryVehicleTakesThePickupsItPassesOver) {
    struct Pickup {
        const char* scene;
        const char* path;  // empty: a coin of the coin pool
        std::int32_t paid;
    };
    // Runs up to the list's own count, so a vehicle added there is covered without a change here.
    for (int carIndex = 0; carIndex < static_cast<int>(VehicleList::count); ++carIndex) {
        for (const Pickup p :
             {Pickup{"FreeRoam", "/CollectableObjets/500 Coins", 500}, Pickup{"Town_Highway", "", 10}}) {
            SCOPED_TRACE(std::string(p.scene) + " with " +
                         std::string(VehicleList::names[static_cast<std::size_t>(carIndex)]));
            TestRuntime game;
            game.runtime.prefs().set_int(keys::CarIndex, carIndex);
            game.boot(p.scene);
            game.run(1.0);  // settled on its wheels, or hovering
            // A non-empty path names an object of the scene; an empty one takes the first coin of
            // the pool, which exists only once the scene has been booted.
            engine::SceneObject& pickup =
                *p.path ? game.object(p.path) : *CoinsPooling::Instance(game.runtime)->pooledObjects.at(0);
            const engine::Vec3 under = vehicle_of(game).transform().position();
            // Only x and z are taken from the vehicle. The pickup keeps its own height, since the
            // test is about whether a vehicle that rides high or hovers still reaches it there.
            pickup.transform().set_position({under.x, pickup.transform().position().y, under.z});
            game.frames(2);
            EXPECT_FALSE(pickup.active_self());
            // The balance started with nothing stored, so it must equal this one payment, 500 or
            // 10. Another pickup taken on the way, or the same one paid twice, would show as a
            // larger sum.
            EXPECT_EQ(game.runtime.prefs().get_int(keys::PlayerCoins), p.paid);
        }
    }
}

TEST(GameplayScenes, TheNightHighwayLightsThePlayerAndTheTraffic) {
    // The day highway runs through the same checks, so that dressing which is present in both
    // scenes cannot pass for night dressing.
    for (const bool night : {true, false}) {
        TestRuntime game;
        start_scene(game, night ? "Town_Highway_Night" : "Town_Highway");
        engine::SceneObject& vehicle = vehicle_of(game);
        for (const char* side : {"Left", "Right"}) {
            engine::SceneObject& lamp = *vehicle.find_child(std::string("Lights/") + side + "/Head light");
            EXPECT_EQ(lamp.get_component<engine::Light>()->intensity(), night ? 1.0f : 0.0f) << side;
            // At night each head light carries one child object, by day none; the light component
            // itself is there in both and differs in its intensity.
            EXPECT_EQ(lamp.children().size(), night ? 1u : 0u) << side;
            EXPECT_EQ(vehicle.find_child(std::string("Lights/") + side + "/Tail light")
                          ->get_component<engine::TrailRenderer>()
                          ->enabled(),
                      night);
        }
        int cars = 0;
        game.runtime.world().for_each_object_of_type<TrafficCarController>([&](TrafficCarController& car) {
            ++cars;
            EXPECT_EQ(car.nightMode, night);
        });
        // The check inside the loop would pass with no cars at all, so the count makes sure that
        // all eight were looked at.
        EXPECT_EQ(cars, 8);
    }
}

TEST(GameplayScenes, ThePauseAsksForAnAdEachWayAndTheSoundtrackPlaysOn) {
    TestRuntime game;
    start_scene(game, "Town_Highway");
    game.run(1.0);
    auto& soundtrack = game.component<engine::AudioSource>("/Soundtrack");
    auto& nearMiss = game.component<engine::AudioSource>("/Highway");
    // Counts the trace lines of one kind of ad call since the start of the run, so the figures
    // below are running totals.
    const auto calls = [&](const char* call) {
        return game.trace.matching({R"("event":"ad")", std::string(R"("call":")") + call + '"'}).size();
    };
    // Nothing may have asked for an ad before the pause; only then do the totals of 1 below belong
    // to the pause and the resume.
    ASSERT_EQ(calls("interstitial.load"), 0u);

    press(game, "/UI/Pause");
    EXPECT_EQ(game.runtime.time().time_scale(), 0.0f);
    EXPECT_TRUE(game.object("/Options").active_self());
    EXPECT_FALSE(nearMiss.enabled());
    EXPECT_TRUE(soundtrack.enabled());
    // This second passes with game time standing still. It shows that the soundtrack is not tied
    // to the time scale, and it gives the ad time to load before the resume wants to show it.
    game.run(1.0);
    EXPECT_TRUE(soundtrack.is_playing());
    EXPECT_EQ(calls("interstitial.load"), 1u) << "nothing loaded yet, so the first copy asks for a load";

    press(game, "/Options/Resume");
    EXPECT_EQ(game.runtime.time().time_scale(), 1.2f);
    EXPECT_TRUE(nearMiss.enabled());
    EXPECT_EQ(calls("interstitial.show"), 1u) << "the second copy shows what loaded during the pause";
    EXPECT_EQ(game.runtime.find("Interstitial"), nullptr);
}

TEST(GameplayScenes, AResetWhilePausedPutsTheVehicleOnItsSpawnPoseAndTheRestartCountsAgain) {
    TestRuntime game;
    // With no input the autopilot does the driving, which takes the vehicle well away from its
    // spawn pose before the reset.
    game.runtime.set_autopilot(true);
    start_scene(game, "Town_Highway");
    game.run(4.0);
    engine::SceneObject& vehicle = vehicle_of(game);
    const engine::Vec3 spawn = game.object("/Spawner").transform().position();
    // Without this distance the reset would have nothing to undo and the position check after it
    // would prove little.
    ASSERT_GT(vehicle.transform().position().z, spawn.z + 20.0f);

    press(game, "/UI/Pause");
    // Read after the pause, when the vehicle no longer moves, so it can be compared exactly with
    // the value after the reset.
    const engine::Vec3 velocity = vehicle.get_component<engine::RigidBody>()->velocity();
    press(game, "/Options/Reset");
    EXPECT_EQ(vehicle.transform().position(), spawn);
    EXPECT_EQ(vehicle.get_component<engine::RigidBody>()->velocity(), velocity) << "the velocity is kept";
    press(game, "/Options/Resume");
    game.run(2.0);
    // Had the road stayed where the vehicle was before the reset, two seconds of driving would
    // have ended in a fall and a height far from the spawn's.
    EXPECT_NEAR(vehicle.transform().position().y, spawn.y, 0.5f) << "on the road, which came back with it";
    EXPECT_GT(vehicle.transform().position().z, spawn.z + 20.0f) << "driving on";

    press(game, "/UI/Pause");
    press(game, "/Options/Restart");
    game.frames(2);
    EXPECT_EQ(game.runtime.scenes().current_name(), "Town_Highway");
    // The first start stored 1 and the restart goes through the same set-up again, which makes 2.
    // The pause had set the time scale to 0, so the 1.2 below also comes from that set-up.
    EXPECT_EQ(game.runtime.prefs().get_int(keys::TotalHighwayPlays), 2);
    EXPECT_EQ(game.runtime.time().time_scale(), 1.2f);

    press(game, "/UI/Pause");
    press(game, "/Options/Main Menu");
    game.frames(2);
    // Index 0 is the splash, not the menu itself; two frames are too few for it to hand over.
    EXPECT_EQ(game.runtime.scenes().current_index(), 0);
}

TEST(GameplayScenes, TheArenaPrizeButtonEngagesThePlatformAndShowsNoWinItDoesNotPay) {
    TestRuntime game;
    start_scene(game, "Arena");
    // Noted before the presses, so that the equal balance at the end covers both of them.
    const std::int32_t coins = game.runtime.prefs().get_int(keys::PlayerCoins);
    for (int i = 0; i < 2; ++i) press(game, "/UI/Prize");
    EXPECT_TRUE(game.component<engine::Animator>("/Magic Box/Platform").get_bool("PlatformEngaged"));
    EXPECT_FALSE(game.shown("/Magic Box/Win"));
    EXPECT_TRUE(game.shown("/Magic Box/Lose"));
    EXPECT_EQ(game.runtime.prefs().get_int(keys::PlayerCoins), coins);
    EXPECT_TRUE(game.logged("error").empty()) << game.trace.text();
}

TEST(GameplayScenes, TheVehicleMenuStartsAStageWithTheSelectedVehicleAndItsMenuLeadsBack) {
    VehicleMenuRun run;
    // Vehicle 10 is marked as owned so that it can be selected once the showroom has stepped to
    // it.
    run.open_settled([](engine::Prefs& prefs) { prefs.set_int(keys::indexed(keys::OwnedCarIndex, 10), 1); });
    run.press("/Canvas/Entrance/Play");
    run.press("/Canvas/GameType/FreeRide");
    run.press("/Canvas/FreeRideStages/Town_Highway_Night");
    // Opening the panel put a vehicle on the stand, and the showroom refuses another step until
    // its cool-down has passed.
    run.wait(Showroom::coolDown);
    // From index 0 a step back wraps round to 10, the Tiger expected below.
    run.press("/Canvas/SelectVehicle/Previous");
    run.press("/Canvas/SelectVehicle/Select");
    run.press("/Canvas/SelectVehicle/Drive");
    run.wait(1.0);
    ASSERT_EQ(run.runtime.scenes().current_name(), "Town_Highway_Night");
    const engine::SceneObject* vehicle = run.runtime.find_with_tag("Player");
    ASSERT_NE(vehicle, nullptr);
    EXPECT_EQ(vehicle->name(), "Tiger");
    // The showroom's vehicle carries the same tag as the one in the stage, so a copy that outlived
    // the menu would be counted here.
    EXPECT_EQ(run.runtime.world().find_all_with_tag("Player").size(), 1u) << "the showroom's copy is gone";
    EXPECT_GT(vehicle->transform().position().z, 5.0f) << "pushed off along the highway";

    run.press("/UI/Pause");
    run.press("/Options/Main Menu");
    // The button loads the splash, which needs 0.2 s of game time before it loads the menu. The
    // splash sets the time scale to 1 when it starts, so the pause does not hold it up.
    run.wait(1.0);
    EXPECT_EQ(run.runtime.scenes().current_name(), "MainMenu") << "through the splash";
}

}  // namespace
