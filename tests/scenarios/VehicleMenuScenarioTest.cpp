// The vehicle main menu scene as the player meets it: its first run, the
// sound switch, coins for a video, the panels, the showroom's stand, buying,
// selecting only what is owned, the stages that refuse some vehicles, the mode
// row, and starting a stage.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "core/PrefKeys.h"
#include "engine/core/Time.h"
#include "engine/motion/BoxCollider.h"
#include "engine/motion/RigidBody.h"
#include "engine/platform/Application.h"
#include "engine/render/FlareLayer.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/AudioState.h"
#include "engine/runtime/MaterialColors.h"
#include "engine/runtime/SceneManager.h"
#include "engine/ui/Image.h"
#include "tests/AllocationCounter.h"
#include "tests/vehicle/frontend/VehicleMenuRun.h"
#include "vehicle/frontend/LevelHandler.h"
#include "vehicle/frontend/LightsShowroom.h"
#include "vehicle/gameplay/VehicleController.h"

namespace {

using vehicle_menu_test::VehicleMenuRun;
namespace fs = std::filesystem;

// The highest vehicle index, the one that a step back from 0 wraps round to.
constexpr int lastVehicle = 10;

// An image without a sprite gives an empty string, so a comparison fails with a readable message
// instead of following a null pointer.
std::string sprite_of(VehicleMenuRun& run, const std::string& path) {
    const engine::Sprite* sprite = run.component<engine::Image>(path).sprite();
    return sprite == nullptr ? "" : sprite->name;
}

// Red, green and blue come out of float interpolation and get a small tolerance. Alpha must be
// exactly 1, whatever the expected colour holds, since the interpolation runs between opaque
// colours.
void expect_color_near(const engine::Color& actual, const engine::Color& expected, const std::string& what) {
    EXPECT_NEAR(actual.r, expected.r, 1e-6f) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-6f) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-6f) << what;
    EXPECT_EQ(actual.a, 1.0f) << what;
}

TEST(VehicleMenu, FirstRunCreatesTheKeysAndShowsTheCoinsFromTheFirstFrame) {
    VehicleMenuRun run;
    run.open();

    // Each key is checked for being there as well as for its value. The read falls back to -1, so
    // a missing key cannot pass for a stored 0.
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::int32_t>>{{"PlayerCoins", 0},
                                                                                      {"PlayerVolume", 1},
                                                                                      {"OwnedCarIndex0", 1},
                                                                                      {"OwnedModeIndex0", 1},
                                                                                      {"OwnedModeIndex1", 1}}) {
        EXPECT_TRUE(run.runtime.prefs().has_key(key)) << key;
        EXPECT_EQ(run.runtime.prefs().get_int(key, -1), value) << key;
    }
    // Only vehicle 0 belongs to the player on a first run.
    EXPECT_FALSE(run.owns(1));
    // The label must be written in frame 0 and once only: a later write would let the player see
    // the scene's placeholder first.
    EXPECT_EQ(
        run.trace.matching({R"("frame":0,)", R"("event":"text","path":"/Canvas/Coins/Label","value":"0")"}).size(), 1u);
    EXPECT_EQ(run.runtime.time().time_scale(), 1.0f);
    EXPECT_EQ(run.runtime.time().target_frame_rate(), 50);
    // A first run leaves the listener volume and the sound icon as the scene has them.
    EXPECT_TRUE(run.trace.events("listener_volume").empty());
    EXPECT_EQ(sprite_of(run, "/Canvas/Sound"), "VehicleSoundOn");
    EXPECT_TRUE(run.menu().soundsOn);
    // A first run has to stay quiet in the log, although none of its keys existed beforehand.
    EXPECT_TRUE(run.logged("error").empty()) << run.trace.text();
    EXPECT_TRUE(run.logged("warning").empty()) << run.trace.text();
}

TEST(VehicleMenu, TheStoredSoundSwitchSetsTheStartAndEnableSoundTogglesIt) {
    struct Case {
        // Empty means that the key is not written at all, which is a different start from a stored
        // 0.
        std::optional<std::int32_t> stored;
        bool on;
        float volume;
        const char* icon;
    };
    // Any value but 0 counts as on, hence the case with 7. Pressing the icon then writes 0 or 1:
    // from 7 it stores 0 and mutes, from 0 it stores 1 and brings the volume back to 1.
    for (const Case& c : {Case{std::nullopt, true, 1.0f, "VehicleSoundOn"}, Case{1, true, 1.0f, "VehicleSoundOn"},
                          Case{0, false, 0.0f, "VehicleSoundOff"}, Case{7, true, 1.0f, "VehicleSoundOn"}}) {
        const std::string label = c.stored ? std::to_string(*c.stored) : "missing";
        VehicleMenuRun run;
        run.open([&](engine::Prefs& prefs) {
            if (c.stored) prefs.set_int(keys::PlayerVolume, *c.stored);
        });
        EXPECT_EQ(run.menu().soundsOn, c.on) << label;
        EXPECT_EQ(run.runtime.audio().listener_volume(), c.volume) << label;
        EXPECT_EQ(sprite_of(run, "/Canvas/Sound"), c.icon) << label;

        run.press("/Canvas/Sound");
        // One press has to move four things together: the menu's flag, the stored switch, the
        // listener volume and the icon. Each is compared with the opposite of how the menu
        // started.
        EXPECT_EQ(run.menu().soundsOn, !c.on) << label;
        EXPECT_EQ(run.runtime.prefs().get_int(keys::PlayerVolume), c.on ? 0 : 1) << label;
        EXPECT_EQ(run.runtime.audio().listener_volume(), c.on ? 0.0f : 1.0f) << label;
        EXPECT_EQ(sprite_of(run, "/Canvas/Sound"), c.on ? "VehicleSoundOff" : "VehicleSoundOn") << label;
    }
}

TEST(VehicleMenu, EarnVirtualItemPaysFifteenHundredOnlyForASuccess) {
    for (const bool successful : {true, false}) {
        VehicleMenuRun run;
        // Starting from 250 rather than 0 shows that the reward is added to the balance: 250 +
        // 1500 = 1750.
        run.open([](engine::Prefs& prefs) { prefs.set_int(keys::PlayerCoins, 250); });
        run.call(std::string("MenuHandlerMainMenu.EarnVirtualItem=") + (successful ? "true" : "false"));
        EXPECT_EQ(run.coins(), successful ? 1750 : 250);
        // The stored balance is right as soon as the call returns; the label is compared after one
        // more frame.
        run.frames(1);
        EXPECT_EQ(run.text("/Canvas/Coins/Label"), successful ? "1750" : "250");
    }
}

TEST(VehicleMenu, TheGetCoinsVideoPaysWhenWatchedToTheEndEvenAfterTheMenuHasGone) {
    struct Case {
        const char* result;
        bool leave;  // back to the commando menu while the video plays
        std::int32_t coins;
    };
    // Only a finished video pays. The last case leaves the menu while the video runs, so the
    // payment must not depend on the menu object still being there when the result comes.
    for (const Case& c : {Case{"finished", false, 1750}, Case{"skipped", false, 250}, Case{"failed", false, 250},
                          Case{"not-ready", false, 250}, Case{"finished", true, 1750}}) {
        const std::string label = std::string(c.result) + (c.leave ? ", menu left" : "");
        // The argument scripts how the video ends, so every outcome can be played without a real
        // ad.
        VehicleMenuRun run({std::string("video.rewardedVideo=") + c.result});
        run.open([](engine::Prefs& prefs) { prefs.set_int(keys::PlayerCoins, 250); });
        run.press("/Canvas/Entrance/GetCoins");
        run.press("/Canvas/GetCoins/Watch");
        if (c.leave) run.call("MenuHandlerMainMenu.BackToMainMenu");
        // Long enough for the video's result to arrive and, in the last case, for the other menu
        // to load.
        run.wait(3);
        EXPECT_EQ(run.coins(), c.coins) << label;
        // A video that is not ready must not be shown at all, while the skipped and failed ones
        // were shown and simply paid nothing.
        EXPECT_EQ(run.trace.matching({R"("call":"video.show","placement":"rewardedVideo")"}).size(),
                  std::string_view(c.result) == "not-ready" ? 0u : 1u)
            << label;
        // The warning belongs to a failure alone; a player who skips the video causes none.
        EXPECT_EQ(run.trace.matching({R"("level":"warning")", "The ad did not finish due to an error."}).size(),
                  std::string_view(c.result) == "failed" ? 1u : 0u)
            << label;
        if (c.leave) {
            EXPECT_EQ(run.runtime.scenes().current_name(), "MainMenu") << label;
        }
    }
}

// The panel and its flag can disagree: switching panels hides the options but leaves the flag as
// it was. The options method goes by the flag, so the next call seems to do nothing and the one
// after it opens the panel.
TEST(VehicleMenu, EnableMenuHidesTheOptionsPanelButLeavesItsFlagSet) {
    VehicleMenuRun run;
    run.open();
    run.press("/Canvas/Entrance/Options");
    EXPECT_TRUE(run.shown("/Canvas/Options"));
    EXPECT_TRUE(run.menu().optionsMenuOn);

    run.press("/Canvas/Entrance/Play");  // EnableMenu(gameTypeMenu)
    // Asks for the object's own switch, so a panel that is merely hidden by its parent would not
    // pass.
    EXPECT_FALSE(run.object("/Canvas/Options").active_self());
    EXPECT_FALSE(run.object("/Canvas/Entrance").active_self());
    EXPECT_TRUE(run.shown("/Canvas/GameType"));
    EXPECT_TRUE(run.menu().optionsMenuOn);

    run.call("MenuHandlerMainMenu.OptionsMenu");  // only clears the flag
    EXPECT_FALSE(run.object("/Canvas/Options").active_self());
    EXPECT_FALSE(run.menu().optionsMenuOn);
    // The flag is false again by now, so this second call turns both the flag and the panel on.
    run.call("MenuHandlerMainMenu.OptionsMenu");
    EXPECT_TRUE(run.object("/Canvas/Options").active_self());
    EXPECT_TRUE(run.menu().optionsMenuOn);

    // Opening the graphics panel closes the options panel and its flag.
    run.call("MenuHandlerMainMenu.GraphicsMenu");
    EXPECT_TRUE(run.object("/Canvas/Graphics").active_self());
    EXPECT_TRUE(run.menu().graphicsMenuOn);
    EXPECT_FALSE(run.object("/Canvas/Options").active_self());
    EXPECT_FALSE(run.menu().optionsMenuOn);
}

TEST(VehicleMenu, TheGraphicsButtonsSetTheirQualityLevelsAndQuitLeavesTheGame) {
    VehicleMenuRun run;
    run.open();
    run.press("/Canvas/Entrance/Options");
    run.press("/Canvas/Options/Graphics");
    // The buttons do not map to consecutive levels: low is 0, medium 3 and high 5.
    for (const auto& [button, level] :
         std::vector<std::pair<std::string, int>>{{"Low", 0}, {"Medium", 3}, {"High", 5}}) {
        run.press("/Canvas/Graphics/" + button);
        EXPECT_EQ(run.runtime.app().quality_level(), level) << button;
        // The level is set during the press, while the buttons' pictures are compared one frame
        // later.
        run.frames(1);
        EXPECT_EQ(sprite_of(run, "/Canvas/Graphics/" + button), "Quality" + button + "On") << button;
    }
    run.press("/Canvas/Graphics/Close");
    // Brings the entrance panel up by its path, as the quit button sits on it and has to be
    // showing to be pressed.
    run.call("MenuHandlerMainMenu.EnableMenu=/Canvas/Entrance");
    run.press("/Canvas/Entrance/Quit");
    // Quitting is recorded as a request on the application, so the test can go on and read it.
    EXPECT_TRUE(run.runtime.app().quit_requested());
}

TEST(VehicleMenu, TheShowroomOpensWithAVehicleOnTheStandAndClosesWithoutOne) {
    VehicleMenuRun run;
    // The settled start matters here: opened too early, the showroom would hold back its first
    // vehicle and the stand would be empty.
    run.open_settled();
    run.press("/Canvas/Entrance/Garage");
    EXPECT_TRUE(run.shown("/Showroom"));
    EXPECT_TRUE(run.menu().showroomMenuOn);
    EXPECT_EQ(run.on_stand(), "Travis");
    const engine::SceneObject* car = run.runtime.find_with_tag("Player");
    ASSERT_NE(car, nullptr);
    // The copy is placed on the spawn point itself, so turning the stand changes its heading but
    // not its position, as the check after ten frames confirms.
    EXPECT_EQ(car->transform().position(), run.object("/Showroom/Stand/SpawnPoint").transform().position());
    // The vehicle is told to hold still, and turns with the stand it stands on.
    const auto* controller = car->get_component<VehicleController>();
    ASSERT_NE(controller, nullptr);
    EXPECT_FALSE(controller->controllable());
    // A kinematic body is not moved by gravity or forces, so the vehicle stays where the stand
    // carries it.
    EXPECT_TRUE(car->get_component<engine::RigidBody>()->is_kinematic());
    const engine::Quat heading = car->transform().rotation();
    run.frames(10);
    // The stand turns 0.4 degrees a frame, so ten frames make 4 degrees, whatever the heading was
    // at the start.
    EXPECT_NEAR(engine::angle(heading, car->transform().rotation()), 10 * 0.4f, 1e-2f);
    EXPECT_EQ(car->transform().position(), run.object("/Showroom/Stand/SpawnPoint").transform().position());
    // Vehicle 0 is owned from the first run: selectable, no price.
    EXPECT_TRUE(run.shown("/Canvas/SelectVehicle/Select"));
    EXPECT_FALSE(run.object("/Canvas/SelectVehicle/Buy").active_self());

    // Kept so that the vehicle can be recognised after closing, when it is hidden but still held
    // by the showroom.
    engine::SceneObject* shown = run.showroom().currentCar.get();
    // The same method opens and closes the showroom, depending on its flag, which is why it is
    // called again further down to reopen it.
    run.call("MenuHandlerMainMenu.ShowroomMenu");
    EXPECT_FALSE(run.shown("/Showroom"));
    EXPECT_FALSE(run.menu().showroomMenuOn);
    EXPECT_EQ(run.showroom().currentCar.get(), shown) << "closing put no vehicle on the stand";
    EXPECT_FALSE(shown->active_in_hierarchy()) << "the vehicle is hidden with the showroom";

    // Opened again, the stand holds one vehicle, not the hidden one as well.
    run.call("MenuHandlerMainMenu.ShowroomMenu");
    run.frames(1);
    EXPECT_EQ(run.runtime.world().find_all_with_tag("Player").size(), 1u);
    // The runtime numbers copies by name, so the suffix shows that reopening made a new copy
    // rather than bringing the hidden one back.
    EXPECT_EQ(run.on_stand(), "Travis (1)") << "the second copy of it in this scene";
}

TEST(VehicleMenu, NothingIsPutOnTheStandWithinHalfASecondOfTheShowroomsFirstUpdate) {
    VehicleMenuRun run;
    // Opened without the settling wait, so the button is pressed while the first half second is
    // still running.
    run.open();
    run.press("/Canvas/Entrance/Garage");
    EXPECT_TRUE(run.shown("/Showroom"));
    EXPECT_EQ(run.on_stand(), "");
    // Stepping is held back just the same, then goes ahead.
    run.press("/Canvas/SelectVehicle/Next");
    // A step that is held back is dropped, not remembered: the index stays at 0 and only the press
    // after the wait moves it to 1.
    EXPECT_EQ(run.showroom().carIndex, 0);
    run.wait(Showroom::coolDown);
    run.press("/Canvas/SelectVehicle/Next");
    EXPECT_EQ(run.showroom().carIndex, 1);
    EXPECT_EQ(run.on_stand(), "Rebel");
}

TEST(VehicleMenu, TheVehicleIndexWrapsBothWaysAtMostOneStepEveryHalfSecond) {
    VehicleMenuRun run;
    run.open_settled();
    run.press("/Canvas/Entrance/Garage");
    // Opening the showroom counts as putting a vehicle on the stand, so the first step has to wait
    // as well.
    run.wait(Showroom::coolDown);

    run.press("/Canvas/SelectVehicle/Previous");
    ASSERT_EQ(run.showroom().carIndex, lastVehicle);
    EXPECT_EQ(run.on_stand(), "Tiger");
    // Pressed in every frame, the next step comes half a second (25 frames
    // at the menu's 50) after this one.
    int frames = 0;
    // Each press runs one frame, so the counter measures the cool-down: 25 frames of 0.02 s are
    // 0.5 s. The limit of 100 ends the loop if the step never comes, and the count then fails.
    while (run.showroom().carIndex == lastVehicle && frames < 100) {
        run.press("/Canvas/SelectVehicle/Next");
        ++frames;
    }
    EXPECT_EQ(frames, 25);
    // A step forward from 10 wraps round to 0. The vehicle there is a second copy of the first
    // one, hence its numbered name.
    EXPECT_EQ(run.showroom().carIndex, 0);
    EXPECT_EQ(run.on_stand(), "Travis (1)");
    EXPECT_EQ(run.runtime.world().find_all_with_tag("Player").size(), 1u) << "the last vehicle left the stand";
}

TEST(VehicleMenu, BuyingWithExactlyThePriceSucceedsAndOneCoinShortShowsTheShortfall) {
    constexpr std::int32_t rebelPrice = 2000;
    // The two balances sit on either side of the limit: 2000 buys the vehicle and leaves 0, while
    // 1999 leaves the balance alone and reports a shortfall of 1.
    for (const std::int32_t coins : {rebelPrice, rebelPrice - 1}) {
        const bool enough = coins == rebelPrice;
        VehicleMenuRun run;
        run.open_settled([&](engine::Prefs& prefs) { prefs.set_int(keys::PlayerCoins, coins); });
        run.press("/Canvas/Entrance/Garage");
        run.wait(Showroom::coolDown);
        run.press("/Canvas/SelectVehicle/Next");
        EXPECT_EQ(run.text("/Canvas/SelectVehicle/Buy/Price"), "2000");
        EXPECT_TRUE(run.shown("/Canvas/SelectVehicle/Buy"));
        EXPECT_FALSE(run.shown("/Canvas/SelectVehicle/Select"));

        run.press("/Canvas/SelectVehicle/Buy");
        EXPECT_EQ(run.owns(1), enough) << coins;
        EXPECT_EQ(run.coins(), enough ? 0 : coins) << coins;
        // The notice is up straight after the press, unlike the buy and select controls, which are
        // compared a frame later.
        EXPECT_EQ(run.shown("/Canvas/SelectVehicle/NotEnoughCoins"), !enough) << coins;
        if (!enough) {
            EXPECT_EQ(run.text("/Canvas/SelectVehicle/NotEnoughCoins/Message"),
                      "You have to earn 1 tokens too. Or you can buy tokens from here!");
        }
        run.frames(1);
        EXPECT_EQ(run.shown("/Canvas/SelectVehicle/Buy"), !enough) << coins;
        EXPECT_EQ(run.shown("/Canvas/SelectVehicle/Select"), enough) << coins;
        if (enough) {
            // Buying what is owned takes nothing more.
            run.call("ShowroomHandler.BuyVehicle");
            EXPECT_EQ(run.coins(), 0);
        } else {
            // The next vehicle put on the stand puts the notice away.
            run.wait(Showroom::coolDown);
            // After the cool-down, since a step that is held back would put no vehicle on the
            // stand and leave the notice up.
            run.press("/Canvas/SelectVehicle/Next");
            EXPECT_FALSE(run.shown("/Canvas/SelectVehicle/NotEnoughCoins"));
        }
    }
}

TEST(VehicleMenu, EachChosenStageForbidsItsOwnVehicles) {
    struct Case {
        const char* stage;
        int vehicle;
        bool forbidden;
    };
    // The lists differ by stage: vehicle 8 is kept off the arena and the night highway but may
    // drive in free roam, and vehicle 9 is kept off the arena only of the two. With no stage
    // chosen nothing is forbidden, and names are matched with their case, so "arena" forbids
    // nothing.
    for (const Case& c :
         {Case{"Arena", 8, true}, Case{"Arena", 9, true}, Case{"Arena", 6, false}, Case{"Town_Highway", 6, true},
          Case{"Town_Highway_Night", 8, true}, Case{"Town_Highway_Night", 9, false}, Case{"FreeRoam", 8, false},
          Case{"", 6, false}, Case{"arena", 8, false}}) {
        const std::string label = std::string(c.stage) + " / vehicle " + std::to_string(c.vehicle);
        VehicleMenuRun run;
        run.open([&](engine::Prefs& prefs) {
            prefs.set_string(keys::SceneIndex, c.stage);
            // The vehicle is owned in every case, so the choice is only between the select control
            // and the one that says it can't be selected; the buy control must stay hidden in
            // both.
            prefs.set_int(keys::indexed(keys::OwnedCarIndex, c.vehicle), 1);
        });
        // Set directly, before the panel opens, which reaches any vehicle without stepping and
        // waiting out the cool-down.
        run.showroom().carIndex = c.vehicle;
        run.call("MenuHandlerMainMenu.EnableMenu=/Canvas/SelectVehicle");
        EXPECT_EQ(run.handler().forbidden, c.forbidden) << label;
        EXPECT_EQ(run.shown("/Canvas/SelectVehicle/CantSelect"), c.forbidden) << label;
        EXPECT_EQ(run.shown("/Canvas/SelectVehicle/Select"), !c.forbidden) << label;
        EXPECT_FALSE(run.shown("/Canvas/SelectVehicle/Buy")) << label;
    }
}

TEST(VehicleMenu, AStageButtonChoosesTheStageAndTheSelectControlTheVehicle) {
    VehicleMenuRun run;
    run.open_settled([](engine::Prefs& prefs) { prefs.set_int(keys::indexed(keys::OwnedCarIndex, 10), 1); });
    run.press("/Canvas/Entrance/Play");
    run.press("/Canvas/GameType/Parking");
    run.press("/Canvas/ParkingStages/Arena");
    // The stage is stored by its scene name, which is what starting the stage reads later.
    EXPECT_EQ(run.runtime.prefs().get_string(keys::SceneIndex), "Arena");
    EXPECT_TRUE(run.shown("/Canvas/SelectVehicle"));
    EXPECT_EQ(run.on_stand(), "Travis");
    run.wait(Showroom::coolDown);
    // Steps back from 0 to 10, the vehicle marked as owned above; one that is not owned would
    // offer no select control.
    run.press("/Canvas/SelectVehicle/Previous");
    run.press("/Canvas/SelectVehicle/Select");
    // The fallback of -1 tells a selection that was never stored from a stored vehicle 0.
    EXPECT_EQ(run.runtime.prefs().get_int(keys::CarIndex, -1), 10);
}

TEST(VehicleMenu, ASelectPressedInTheFrameOfAStepToAVehicleNotOwnedSelectsNothing) {
    VehicleMenuRun run;
    run.open_settled([](engine::Prefs& prefs) { prefs.set_int(keys::CarIndex, 0); });
    run.press("/Canvas/Entrance/Garage");
    run.wait(Showroom::coolDown);
    ASSERT_TRUE(run.shown("/Canvas/SelectVehicle/Select"));
    // The select control is still shown in that frame: only the handler's
    // next update hides it.
    const double now = run.runtime.time().next_unscaled_time();
    // Both presses carry the same time, so one frame handles them in this order: the step makes
    // vehicle 1 current, and the select then finds it not owned although its control is still on
    // the screen.
    run.runtime.input().press_at(now, "/Canvas/SelectVehicle/Next");
    run.runtime.input().press_at(now, "/Canvas/SelectVehicle/Select");
    run.frames(1);
    ASSERT_EQ(run.showroom().carIndex, 1);
    // The earlier selection must survive a refused one, so the stored index is still 0.
    EXPECT_EQ(run.runtime.prefs().get_int(keys::CarIndex, -1), 0);
    EXPECT_EQ(run.logged("warning").size(), 1u) << run.trace.text();
    EXPECT_EQ(run.trace.matching({R"("level":"warning")", "vehicle 1 (Rebel) is not owned"}).size(), 1u);
    // By the end of the frame the handler's update has caught up with the step and taken the
    // control away.
    EXPECT_FALSE(run.shown("/Canvas/SelectVehicle/Select"));
}

TEST(VehicleMenu, WithoutAShowroomSelectingAsksTheStoreWhetherTheVehicleIsOwned) {
    for (const bool owned : {true, false}) {
        VehicleMenuRun run;
        run.open([owned](engine::Prefs& prefs) {
            prefs.set_int(keys::CarIndex, 0);
            // Ownership is written only to the store, which is all that can be asked once the
            // showroom's object is gone.
            if (owned) prefs.set_int(keys::indexed(keys::OwnedCarIndex, 3), 1);
        });
        run.runtime.destroy(run.object("/ShowroomManager"));
        // The frame lets the destruction take effect before the instance is looked up.
        run.frames(1);
        ASSERT_EQ(ShowroomHandler::Instance(run.runtime), nullptr);
        run.call("MenuHandlerMainMenu.SelectCar=3");
        // An owned vehicle 3 replaces the stored 0; a vehicle that is not owned leaves it and logs
        // one warning.
        EXPECT_EQ(run.runtime.prefs().get_int(keys::CarIndex, -1), owned ? 3 : 0) << owned;
        EXPECT_EQ(run.trace.matching({R"("level":"warning")", "vehicle 3 (Sahin) is not owned"}).size(),
                  owned ? 0u : 1u)
            << owned;
    }
}

TEST(VehicleMenu, StartSceneLoadsNothingUntilAStageOfTheBuildIsChosenThatAllowsTheSelectedVehicle) {
    struct Case {
        std::optional<std::string> stage;
        int car;              // selected and owned
        // The text is searched for in the trace's JSON lines, where quotes are escaped, so the
        // backslashes in the raw strings below are part of what must match.
        const char* warning;  // nullptr: the stage loads
    };
    // The monster truck, selected for another stage, is kept off the
    // highway however the player comes to press "Drive".
    for (const Case& c : {Case{std::nullopt, 0, "No stage chosen yet"}, Case{"", 0, "No stage chosen yet"},
                          Case{"Desert", 0, R"(stage \"Desert\" is not in this build)"},
                          Case{"Town_Highway", 6, R"(vehicle 6 (Monster) cannot be driven on \"Town_Highway\")"},
                          Case{"MainMenu", 6, nullptr}}) {
        const std::string label = c.stage.value_or("missing");
        VehicleMenuRun run;
        run.open([&](engine::Prefs& prefs) {
            if (c.stage) prefs.set_string(keys::SceneIndex, *c.stage);
            // Owned and selected in each case, so a refusal can only come from the stage or from
            // the pair of stage and vehicle.
            prefs.set_int(keys::indexed(keys::OwnedCarIndex, c.car), 1);
            prefs.set_int(keys::CarIndex, c.car);
        });
        run.press("/Canvas/Entrance/Garage");
        run.press("/Canvas/SelectVehicle/Drive");
        run.frames(1);
        if (c.warning == nullptr) {
            EXPECT_EQ(run.trace.matching({R"("event":"active","path":"/Canvas/Loading","value":true)"}).size(), 1u);
            EXPECT_EQ(run.runtime.scenes().current_name(), *c.stage) << label;
            // The menu has been replaced by the loaded scene, so the checks below, which are about
            // refusals, do not apply to it.
            continue;
        }
        EXPECT_EQ(run.trace.matching({R"("level":"warning")", c.warning}).size(), 1u) << label << run.trace.text();
        // The refusal of a vehicle is on the screen too, not only in the log.
        const bool vehicle_refused = c.car == 6;
        EXPECT_EQ(run.shown("/Canvas/SelectVehicle/DriveRefused"), vehicle_refused) << label;
        if (vehicle_refused) {
            EXPECT_EQ(run.text("/Canvas/SelectVehicle/DriveRefused"),
                      "This vehicle cannot be driven on this stage: select another");
        }
        // One load in the whole trace, the one that brought up this menu, proves that pressing the
        // drive control started none.
        EXPECT_TRUE(run.trace.events("scene.load").size() == 1u) << label;  // the menu's own
        EXPECT_FALSE(run.shown("/Canvas/Loading")) << label;
        // The menu is still in use.
        run.press("/Canvas/SelectVehicle/Back");
        EXPECT_TRUE(run.shown("/Canvas/Entrance")) << label;
    }
}

TEST(VehicleMenu, TheModeRowFollowsOwnershipThroughAPurchaseAndARestart) {
    // The process id keeps test processes that run at the same time out of each other's directory,
    // and removing it first clears what a stopped run with the same id left behind.
    const fs::path dir = fs::temp_directory_path() / ("outrider-vmenu-modes-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path prefs = dir / "prefs.yaml";
    // A mode can be picked when its collider takes clicks and its price label is gone. Both are
    // asked for, so a row that updates only one of them fails.
    auto pickable = [](VehicleMenuRun& run, int mode) {
        const std::string path = "/ModeRow/" + std::string(mode == 0 ? "FreeRide" : mode == 1 ? "Highway" : "Parking");
        return run.component<engine::BoxCollider>(path).enabled() && !run.shown(path + "/Price Label");
    };
    {
        // The block ends this first game before the second one opens the same file, so the two
        // share nothing but what was saved.
        VehicleMenuRun run({}, testing_support::game_content(), prefs);
        run.open();
        EXPECT_TRUE(pickable(run, 0));
        EXPECT_TRUE(pickable(run, 1));
        EXPECT_FALSE(pickable(run, 2));
        EXPECT_TRUE(run.shown("/ModeRow/Parking/Price Label"));

        run.call("LevelHandler.Purchase=2");
        EXPECT_TRUE(pickable(run, 2));
        EXPECT_EQ(run.runtime.prefs().get_int("OwnedModeIndex2"), 1);
        // The balance was 0 before as well, so the purchase went through without any coins.
        EXPECT_EQ(run.coins(), 0) << "a mode costs nothing";

        // An owned mode again: its object goes off and on, and nothing else changes.
        run.trace.clear();
        run.call("LevelHandler.Purchase=1");
        // Clearing the trace first leaves only this call's events, so the two found are the switch
        // off and the switch on.
        EXPECT_EQ(run.trace.matching({R"("event":"active","path":"/ModeRow/Highway")"}).size(), 2u) << run.trace.text();
        EXPECT_TRUE(pickable(run, 1));

        run.call("LevelHandler.Purchase=3");
        // An index past the last mode must leave no key behind, as a stored one would outlast the
        // run.
        EXPECT_FALSE(run.runtime.prefs().has_key("OwnedModeIndex3"));
        EXPECT_EQ(run.trace.matching({R"("level":"error")", "there is no mode 3"}).size(), 1u);
        // Written out by hand, because the restart below reads the file and not this game's
        // memory.
        run.runtime.prefs().save();
    }
    VehicleMenuRun restarted({}, testing_support::game_content(), prefs);
    // Loaded before the scene opens, since the row reads ownership while the scene starts.
    restarted.runtime.prefs().load();
    restarted.open();
    EXPECT_TRUE(pickable(restarted, 2));
    // The scene brings the label up again in its original state, and the stored ownership hides it
    // with a single change.
    EXPECT_TRUE(restarted.trace.matching({R"("event":"active","path":"/ModeRow/Parking/Price Label")"}).size() == 1u);
    fs::remove_all(dir);
}

TEST(VehicleMenu, AKindWithoutATemplateLeavesTheStandEmptyAndIsNeitherSoldNorSelected) {
    // Builds the menu's content without a template for the Tiger, which is the last vehicle.
    VehicleMenuRun run({}, vehicle_menu_test::menu_content({"Tiger"}));
    // Far more coins than needed, so a lack of money cannot be the reason why nothing is sold.
    run.open_settled([](engine::Prefs& prefs) { prefs.set_int(keys::PlayerCoins, 100000); });
    EXPECT_EQ(run.trace.matching({R"("level":"warning")", "no template PlayerVehicles/Tiger"}).size(), 1u);
    run.press("/Canvas/Entrance/Garage");
    EXPECT_EQ(run.on_stand(), "Travis");
    run.wait(Showroom::coolDown);
    run.press("/Canvas/SelectVehicle/Previous");
    // The index moves even though there is nothing to show, so the player can step past the gap;
    // the frame after it clears the earlier vehicle away.
    EXPECT_EQ(run.showroom().carIndex, lastVehicle);
    run.frames(1);
    EXPECT_EQ(run.on_stand(), "") << "the vehicle before it left the stand";
    EXPECT_EQ(run.trace.matching({R"("level":"warning")", "vehicle 10 (Tiger) has no template"}).size(), 1u);
    EXPECT_FALSE(run.shown("/Canvas/SelectVehicle/Buy"));
    EXPECT_FALSE(run.shown("/Canvas/SelectVehicle/Select"));
    // Called by name because the buy control is hidden, so the method's own refusal is tested and
    // not just the missing button.
    run.call("ShowroomHandler.BuyVehicle");
    EXPECT_FALSE(run.owns(lastVehicle));
    EXPECT_EQ(run.coins(), 100000);
}

TEST(VehicleMenu, TheShowroomLightsDriftTowardsANewRandomColourEveryThreeSeconds) {
    VehicleMenuRun run;
    run.open_settled();
    run.press("/Canvas/Entrance/Garage");
    run.frames(1);
    auto& lights = run.component<LightsShowroom>("/Showroom/Lights");
    EXPECT_EQ(lights.parentLights.size(), 3u);
    // After one full period the lights have drawn a new target colour, which the three public
    // fields hold.
    run.wait(LightsShowroom::changePeriod);
    const engine::Color target{lights.red, lights.green, lights.blue, 1.0f};
    EXPECT_NE(target, engine::Color::white()) << "a new target after three seconds";

    const engine::Material& glow = *run.content.assets().material("ShowroomGlow");
    const engine::Color before = run.runtime.materials().color(glow);
    run.frames(1);
    // The share of the way covered in one frame: 0.02 s out of 3 s, about 0.00667.
    const float t = 1.0f / 50.0f / LightsShowroom::changePeriod;
    const engine::Color after = lerp(before, target, t);
    expect_color_near(run.runtime.materials().color(glow), after, "material");
    expect_color_near(run.component<engine::MeshRenderer>("/Showroom/Lights").emission(), after, "emission");
    // The lights are one step further than the material, because they start from the colour it has
    // just been given. A channel going from 1 to 0 shows it: the material reads about 0.99333 and
    // the lights 0.98671.
    for (const char* light : {"/Showroom/Lights/Key", "/Showroom/Lights/Fill", "/Showroom/Lights/Back"})
        expect_color_near(run.component<engine::Light>(light).color(), lerp(after, target, t), light);
}

TEST(VehicleMenu, TheStandTurnsAFixedStepEachFrameAndTheProjectorPointsDown) {
    VehicleMenuRun run;
    run.open();
    run.press("/Canvas/Entrance/Garage");
    run.frames(1);
    const float start = run.object("/Showroom/Stand").transform().euler_angles().y;
    run.frames(10);
    // Ten steps of 0.4 make 4 degrees. The step belongs to the frame and not to the time passed,
    // so another frame rate would change the speed.
    EXPECT_NEAR(run.object("/Showroom/Stand").transform().euler_angles().y - start, 10 * 0.4f, 1e-3f);
    // Tilting the whole showroom shows what the projector takes from it: it keeps the turn of 30
    // about the vertical, while its pitch stays at 90 and its roll at 0.
    run.object("/Showroom").transform().set_euler_angles({5, 30, 8});
    run.frames(1);
    const engine::Vec3 projector = run.object("/Showroom/Projector").transform().euler_angles();
    EXPECT_NEAR(projector.x, 90, 1e-3f);
    // Brings the angle into 0 to 360 first, as the same turn may come back as -330.
    EXPECT_NEAR(std::fmod(projector.y + 360.0f, 360.0f), 30, 1e-3f);
    EXPECT_NEAR(projector.z, 0, 1e-3f);
}

TEST(VehicleMenu, TheShowroomCameraDrawsLensFlaresOnlyWhenTheyAreOn) {
    // The switch is read as zero or not zero, so a stored 2 turns the flares on as 1 does.
    for (const std::int32_t stored : {0, 1, 2}) {
        VehicleMenuRun run;
        run.open([&](engine::Prefs& prefs) { prefs.set_int(keys::LensFlares, stored); });
        EXPECT_EQ(run.component<engine::FlareLayer>("/Showroom/Camera").enabled(), stored != 0) << stored;
    }
}

// Every frame reads the chosen stage and the stand's vehicle and moves the
// lights; none of it may touch the heap, whatever the stage's name. Measured
// as the game runs, with no trace listener, and with vehicles that bring no
// frame work of their own.
TEST(VehicleMenu, FramesOfTheOpenShowroomAllocateNothing) {
    VehicleMenuRun run({}, vehicle_menu_test::menu_content({}, vehicle_menu_test::Vehicles::stand_ins));
    // The name has 18 characters, more than the 15 that libstdc++ keeps inside a string, so a copy
    // made in a frame would reach the heap and be counted.
    run.open_settled([](engine::Prefs& prefs) { prefs.set_string(keys::SceneIndex, "Town_Highway_Night"); });
    run.press("/Canvas/Entrance/Garage");
    run.wait(Showroom::coolDown);
    run.press("/Canvas/SelectVehicle/Next");
    // Lets the work of swapping the vehicle finish first; putting a new one on the stand is not
    // part of a steady frame.
    run.wait(1);
    // The test's own writer keeps the lines it is given, and that memory would be counted along
    // with the game's.
    run.runtime.trace().remove_writer(run.trace);
    const engine::Color glow = run.component<engine::Light>("/Showroom/Lights/Key").color();
    const std::int64_t before = testing_support::allocations_on_this_thread();
    // A full period, 150 frames at 50 a second, so the drawing of a new target colour falls inside
    // the measured stretch too.
    run.wait(LightsShowroom::changePeriod);
    EXPECT_EQ(testing_support::allocations_on_this_thread() - before, 0);
    // This and the next check show that the frames really did their work: the lights moved and the
    // stored stage was read as a highway. A count of 0 from an idle scene would mean nothing.
    EXPECT_NE(run.component<engine::Light>("/Showroom/Lights/Key").color(), glow) << "the lights drifted";
    EXPECT_TRUE(run.showroom().highwayMode);
}

}  // namespace
