/*
 * Plays the game screen by screen in place of a person. The runtime calls `end_frame`, which notes
 * a change of scene, returns while `busy_until_` lies ahead, and otherwise lets `decide` hand over
 * to the method for the screen found. That method looks at which panels are active and ends in one
 * `press` or `wait`, both of which move `busy_until_` on, so one decision is made at a time.
 * Presses are queued as timed input, not carried out here, so the next decision has to read the
 * world afresh. Counters of the visit restart in `enter_scene`; the seconds spent in each mode add
 * up over the session and steer `next_mode`.
 */
#include "app/balance/PlayerModel.h"

#include <algorithm>

#include "app/RunInput.h"
#include "app/RunSteps.h"
#include "app/scenario/NumberText.h"
#include "core/SceneNames.h"
#include "commando/frontend/WeaponSwitch.h"
#include "commando/missions/GameMaster.h"
#include "core/PrefKeys.h"
#include "core/ScoreManager.h"
#include "engine/core/Pressable.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/SceneManager.h"
#include "engine/shooter/FpsPlayer.h"
#include "engine/runtime/ScriptedInput.h"
#include "vehicle/frontend/Showroom.h"
#include "vehicle/frontend/ShowroomHandler.h"
#include "vehicle/gameplay/MenuHandlerGameplay.h"

namespace {

// After a press, the screen it leads to is given this long to settle
// before the player looks again (a carousel's cool-down, a panel's change).
constexpr double settle_seconds = 0.6;
// With nothing to do on a screen (a loading one), it looks again this soon.
constexpr double glance_seconds = 0.25;

// SplitMix64: the state moves on by a fixed odd step, and the shifts and multiplications mix a
// copy of it into the result. The caller's state is changed through the reference, so each draw
// shifts all later ones; an extra or missing call changes the rest of the session.
std::uint64_t split_mix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// FNV-1a over the bytes of the text. The cast to unsigned char matters: where char is signed, a
// byte above 127 would otherwise be sign-extended into the upper bits and give another hash than
// on a platform where it is unsigned.
std::uint64_t fnv(std::string_view text) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    return hash;
}

}  // namespace

// `profile` is moved from, so the state is seeded from `profile_.name`; that works because
// `profile_` is declared before `random_state_` and so is initialised first. Mixing in the name
// gives two profiles run with the same seed different draws.
PlayerModel::PlayerModel(engine::Runtime& runtime, PlayerProfile profile, std::uint32_t seed)
    : runtime_(runtime), profile_(std::move(profile)), random_state_(fnv(profile_.name) ^ seed) {
    runtime_.add_stepper(*this);
}

// Stops at the first scene found wanting, missions before highways, so one call reports one
// problem at most. nullopt means that each scene named passed the check.
std::optional<std::string> PlayerModel::problem(const PlayerProfile& profile, const engine::ContentLibrary& content) {
    for (const auto* list : {&profile.missions, &profile.highways})
        for (const std::string& scene : *list)
            if (auto problem = scene_outside_build(content, scene)) return "player profile " + profile.name + ": " + *problem;
    return std::nullopt;
}

// The scene check comes before the busy check, so a change of scene is booked in the frame it is
// seen even while a press is pending. Scenes are compared by name: one loaded again under the same
// name does not count as a new visit, and its clock and counters run on.
void PlayerModel::end_frame() {
    const std::string& scene = runtime_.scenes().current_name();
    const double now = runtime_.time().unscaled_time();
    if (scene != scene_) enter_scene(scene);
    // The tiny tolerance lets a frame through whose time falls short of `busy_until_` by a
    // rounding error only; without it the decision would slip by a whole frame.
    if (now + 1e-9 < busy_until_) return;
    decide();
}

// Closes the books on the scene left behind. The time has to be added before `vehicle_side_` and
// `scene_since_` are overwritten, as both still describe the old scene: a mission entered at 100 s
// and left at 340 s adds 240 to `commando_seconds_`. On the first call `scene_since_` is 0, so the
// time before the first scene counts as commando time.
void PlayerModel::enter_scene(const std::string& scene) {
    const double now = runtime_.time().unscaled_time();
    (vehicle_side_ ? vehicle_seconds_ : commando_seconds_) += now - scene_since_;
    scene_ = scene;
    // The vehicle mode is its menu and the stages it starts.
    vehicle_side_ =
        scene == scenes::VehicleMainMenu || runtime_.find_object_of_type<MenuHandlerGameplay>() != nullptr;
    // Its aim, as calls of the next frame's input, so that a recording keeps them.
    if (runtime_.find_object_of_type<engine::FpsPlayer>() != nullptr) {
        // An unset optional queues nothing, which leaves the player of the content with its own
        // value. The calls are repeated for each new scene that holds an FpsPlayer.
        if (profile_.reaction_time)
            queue_input(runtime_,
                        {.time = now,
                         .kind = engine::InputKind::call,
                         .text = "FpsPlayer.set_autopilot_reaction_time=" + shortest_text(*profile_.reaction_time)});
        if (profile_.aim_error)
            queue_input(runtime_, {.time = now,
                                   .kind = engine::InputKind::call,
                                   .text = "FpsPlayer.set_autopilot_aim_error=" + shortest_text(*profile_.aim_error)});
    }
    scene_since_ = now;
    rewarded_this_visit_ = 0;
    rewarded_rolled_ = false;
    continues_tried_ = 0;
}

// Menus are told by scene name, played scenes by the object found in them, so a new mission or
// highway needs no entry here. Every path must end in `press` or `wait`; one that did neither
// would decide again on the next frame.
void PlayerModel::decide() {
    if (scene_ == scenes::MainMenu) return main_menu();
    if (scene_ == scenes::Inventory) return armory();
    if (scene_ == scenes::VehicleMainMenu) return vehicle_menu();
    if (runtime_.find_object_of_type<GameMaster>() != nullptr) return mission();
    if (runtime_.find_object_of_type<MenuHandlerGameplay>() != nullptr) return vehicle_gameplay();
    wait(glance_seconds);
}

// Panels lying over the menu are dealt with first, since the choice of a mode or mission below
// assumes that none is open. The daily panel is handled even when the profile does not want the
// reward: it is then closed without collecting.
void PlayerModel::main_menu() {
    constexpr std::string_view screen = "MainMenu";
    const std::string panel = "/DailyRewardCanvas/DailyRewardPanel";
    if (shown(panel)) {
        if (profile_.daily_reward && pressable(panel + "/Collect"))
            return press(screen, panel + "/Collect", "the daily reward is due");
        return press(screen, panel + "/Close", "nothing more to collect");
    }
    // `daily_looked_` is set before the press and is not reset by `enter_scene`, so the player
    // opens the panel by this button once in a session, however often it returns to the menu.
    if (profile_.daily_reward && !daily_looked_ && pressable("/DailyRewardCanvas/DailyRewardButton")) {
        daily_looked_ = true;
        return press(screen, "/DailyRewardCanvas/DailyRewardButton", "the daily reward is offered");
    }
    if (shown("/Bonus/Panel")) return press(screen, "/Bonus/Panel/Close", "not interested in the offer");
    if (shown("/ExitDialog")) return press(screen, "/ExitDialog/No", "keeps playing");
    if (shown("/Canvas/Loading")) return wait(glance_seconds);
    if (watch_offered(screen, "/Canvas/FreeCoins")) return;
    if (next_mode() == Mode::vehicle) return press(screen, "/Canvas/VehicleMode", "time for the vehicle mode");
    const std::string& mission = pick(profile_.missions);
    press(screen, "/Canvas/Missions/" + mission, "picks the mission " + mission);
}

// Decides in the order video, purchase, best weapon, play. Stepping through the carousel takes one
// press per decision, so the target is worked out anew each time from prices, ownership and coins,
// and nothing about it is remembered between steps.
void PlayerModel::armory() {
    constexpr std::string_view screen = "Inventory";
    if (shown("/Canvas/Loading")) return wait(glance_seconds);
    if (shown("/Canvas/NotEnough")) return press(screen, "/Canvas/NotEnough", "puts the notice away");
    auto* armory = runtime_.find_object_of_type<WeaponSwitch>();
    if (armory == nullptr) return wait(glance_seconds);
    if (watch_offered(screen, "/Canvas/FreeCoins")) return;
    std::vector<bool> owned;
    // `owned` runs parallel to `prices`, as `purchase` expects. A price of 0 counts as owned even
    // without a stored key.
    for (std::size_t i = 0; i < armory->prices.size(); ++i)
        owned.push_back(runtime_.prefs().has_key(keys::indexed(keys::currentWeapon, static_cast<int>(i))) ||
                        armory->prices[i] == 0);
    const auto* wallet = runtime_.find_object_of_type<ScoreManager>();
    // The score of a live ScoreManager goes before the stored one, which is read only when the
    // scene has no such object.
    const std::int64_t coins = wallet != nullptr ? wallet->score : runtime_.prefs().get_int(keys::HightScore);
    const int buy = purchase(armory->prices, owned, coins);
    if (buy >= 0) {
        if (armory->current != buy)
            return browse(screen, armory->current, buy, "/Canvas/Next", "/Canvas/Previous", "to the weapon it buys");
        if (pressable("/Canvas/Buy"))
            return press(screen, "/Canvas/Buy",
                         "buys " + armory->gameObjectNames.at(static_cast<std::size_t>(buy)) + " for " +
                             std::to_string(armory->prices.at(static_cast<std::size_t>(buy))));
    }
    // The best weapon it owns goes into the mission.
    int best = 0;
    // The price stands for quality. With `>=` the later of two equally dear weapons wins, and
    // index 0 stays the choice when nothing is owned.
    for (std::size_t i = 0; i < owned.size(); ++i)
        if (owned[i] && armory->prices[i] >= armory->prices.at(static_cast<std::size_t>(best))) best = static_cast<int>(i);
    if (armory->current != best)
        return browse(screen, armory->current, best, "/Canvas/Next", "/Canvas/Previous", "to its best weapon");
    if (pressable("/Canvas/Play"))
        return press(screen, "/Canvas/Play",
                     "plays with " + armory->gameObjectNames.at(static_cast<std::size_t>(best)));
    wait(glance_seconds);
}

// The time limit is counted in unscaled seconds since the scene was entered, so 4 minutes end at
// 240 s whatever the time scale. Reaching it does not cut a fight short by itself: it changes
// which button is pressed on the next panel, or opens the pause menu, whose Menu button then leads
// out.
void PlayerModel::mission() {
    constexpr std::string_view screen = "mission";
    const bool time_up = runtime_.time().unscaled_time() - scene_since_ >= profile_.mission_minutes * 60.0;
    if (shown("/Canvas/Loading")) return wait(glance_seconds);
    if (shown("/Canvas/Settings")) return press(screen, "/Canvas/Settings/Back", "closes the settings");
    if (shown("/Canvas/GameOver")) {
        // The conditions are in this order so that a random number is drawn only when the continue
        // can really be taken. A failed roll leads straight to Menu, and after one accepted
        // continue the next game over of the visit does too.
        if (continues_tried_ == 0 && pressable("/Canvas/GameOver/Continue") && roll(profile_.continue_chance)) {
            ++continues_tried_;
            return press(screen, "/Canvas/GameOver/Continue", "takes the paid continue");
        }
        return press(screen, "/Canvas/GameOver/Menu", "leaves the lost mission for the menu");
    }
    if (shown("/Canvas/LevelComplete")) {
        if (time_up) return press(screen, "/Canvas/LevelComplete/Menu", "has played the mission long enough");
        return press(screen, "/Canvas/LevelComplete/Next", "goes on to the next wave");
    }
    if (shown("/Canvas/Pause"))
        return press(screen, time_up ? "/Canvas/Pause/Menu" : "/Canvas/Pause/Resume",
                     time_up ? "has played the mission long enough" : "plays on");
    if (time_up && pressable("/Canvas/GamePlay/PauseButton"))
        return press(screen, "/Canvas/GamePlay/PauseButton", "has played the mission long enough");
    // The autopilot fights; the player looks at the screens once a second.
    wait(1.0);
}

// Walks the panels of one scene, each recognised by its own path: entrance, game type, stage, then
// the vehicle carousel. Checks higher up win when several panels are active at once.
void PlayerModel::vehicle_menu() {
    constexpr std::string_view screen = "VehicleMainMenu";
    if (shown("/Canvas/Loading")) return wait(glance_seconds);
    if (shown("/Canvas/GetCoins")) {
        // No roll here: the chance was taken at the entrance when the panel was opened. With
        // `rewarded_per_visit` at 2 it watches twice, as long as the button accepts presses, and
        // then goes back.
        if (rewarded_this_visit_ < profile_.rewarded_per_visit && pressable("/Canvas/GetCoins/Watch")) {
            ++rewarded_this_visit_;
            return press(screen, "/Canvas/GetCoins/Watch", "watches the rewarded video offered");
        }
        return press(screen, "/Canvas/GetCoins/Back", "back to the entrance");
    }
    if (shown("/Canvas/Entrance")) {
        if (next_mode() == Mode::commando)
            return press(screen, "/Canvas/Entrance/Back", "time for the commando mode");
        // The flag is set even when the allowance is used up or the roll fails, so coming back to
        // the entrance leads on to Play instead of rolling until it succeeds.
        if (!rewarded_rolled_ && pressable("/Canvas/Entrance/GetCoins")) {
            rewarded_rolled_ = true;
            if (rewarded_this_visit_ < profile_.rewarded_per_visit && roll(profile_.rewarded_video))
                return press(screen, "/Canvas/Entrance/GetCoins", "looks at the rewarded video offer");
        }
        return press(screen, "/Canvas/Entrance/Play", "goes for a drive");
    }
    if (shown("/Canvas/Options")) return press(screen, "/Canvas/Options/Close", "closes the options");
    if (shown("/Canvas/GameType")) return press(screen, "/Canvas/GameType/FreeRide", "drives free");
    if (shown("/Canvas/FreeRideStages")) {
        const std::string& highway = pick(profile_.highways);
        return press(screen, "/Canvas/FreeRideStages/" + highway, "picks the stage " + highway);
    }
    if (!shown("/Canvas/SelectVehicle")) return wait(glance_seconds);
    auto* handler = ShowroomHandler::Instance(runtime_);
    auto* showroom = Showroom::Instance(runtime_);
    if (handler == nullptr || showroom == nullptr) return wait(glance_seconds);
    // Drive goes before any purchase: once this button can be pressed, the player leaves the
    // carousel without looking at prices again.
    if (shown("/Canvas/SelectVehicle/Drive") && pressable("/Canvas/SelectVehicle/Drive"))
        return press(screen, "/Canvas/SelectVehicle/Drive", "drives the vehicle selected");
    std::vector<bool> owned;
    for (std::size_t i = 0; i < handler->vehiclePrices.size(); ++i) owned.push_back(handler->Owns(static_cast<int>(i)));
    const int buy = purchase(handler->vehiclePrices, owned, runtime_.prefs().get_int(keys::PlayerCoins));
    if (buy >= 0) {
        if (showroom->carIndex != buy)
            return browse(screen, showroom->carIndex, buy, "/Canvas/SelectVehicle/Next",
                          "/Canvas/SelectVehicle/Previous", "to the vehicle it buys");
        if (pressable("/Canvas/SelectVehicle/Buy"))
            return press(screen, "/Canvas/SelectVehicle/Buy",
                         "buys vehicle " + std::to_string(buy) + " for " +
                             std::to_string(handler->vehiclePrices.at(static_cast<std::size_t>(buy))));
    }
    int best = 0;
    // As with the weapons, the dearest one owned is the best, but a vehicle that the handler
    // forbids is passed over.
    for (std::size_t i = 0; i < owned.size(); ++i)
        if (owned[i] && !handler->Forbids(static_cast<int>(i)) &&
            handler->vehiclePrices[i] >= handler->vehiclePrices.at(static_cast<std::size_t>(best)))
            best = static_cast<int>(i);
    if (showroom->carIndex != best)
        return browse(screen, showroom->carIndex, best, "/Canvas/SelectVehicle/Next",
                      "/Canvas/SelectVehicle/Previous", "to its best vehicle");
    if (pressable("/Canvas/SelectVehicle/Select"))
        return press(screen, "/Canvas/SelectVehicle/Select", "selects vehicle " + std::to_string(best));
    wait(glance_seconds);
}

// The drive time is measured from entering the scene. When it is up, the same panels lead to the
// main menu instead of back to the road, and if none is open the pause button is pressed to bring
// one up.
void PlayerModel::vehicle_gameplay() {
    constexpr std::string_view screen = "drive";
    const bool time_up = runtime_.time().unscaled_time() - scene_since_ >= profile_.drive_minutes * 60.0;
    if (shown("/Game Over"))
        return press(screen, time_up ? "/Game Over/Main Menu" : "/Game Over/Restart",
                     time_up ? "the battery ran out and it has driven long enough" : "the battery ran out: again");
    if (shown("/Options"))
        return press(screen, time_up ? "/Options/Main Menu" : "/Options/Resume",
                     time_up ? "has driven long enough" : "drives on");
    if (time_up && pressable("/UI/Pause")) return press(screen, "/UI/Pause", "has driven long enough");
    wait(1.0);
}

// True means that a press was queued and the caller must return at once. A button that is missing
// or refuses the press leaves the roll unused, so the offer can still be weighed later in the
// visit. With `rewarded_per_visit` at 2, the first video leaves `rewarded_rolled_` false for a
// second roll, and the second video sets it.
bool PlayerModel::watch_offered(std::string_view screen, const std::string& button) {
    if (rewarded_rolled_ || !pressable(button)) return false;
    rewarded_rolled_ = true;
    if (rewarded_this_visit_ >= profile_.rewarded_per_visit || !roll(profile_.rewarded_video)) return false;
    ++rewarded_this_visit_;
    // With more allowed in this visit, it decides again once back on the menu.
    rewarded_rolled_ = rewarded_this_visit_ >= profile_.rewarded_per_visit;
    press(screen, button, "watches the rewarded video offered");
    return true;
}

// Takes a single step towards the target and never wraps round: from 1 to 4 it presses `next` in
// three successive decisions. The caller makes sure that `current` and `target` differ, as equal
// indices would step back.
void PlayerModel::browse(std::string_view screen, int current, int target, const std::string& next,
                         const std::string& previous, std::string_view reason) {
    press(screen, target > current ? next : previous, std::string(target > current ? "steps on " : "steps back ") +
                                                          std::string(reason));
}

// Picks the item aimed at first and looks at the coins only afterwards. With prices 0, 500 and
// 2000, the first owned and 1000 coins, cheapest_next returns 1, while save_for_best aims at 2000
// and returns -1. Both comparisons are strict, so the first of equal prices is kept. `owned` needs
// an entry for each price.
int PlayerModel::purchase(const std::vector<std::int32_t>& prices, const std::vector<bool>& owned,
                          std::int64_t coins) const {
    int chosen = -1;
    for (std::size_t i = 0; i < prices.size(); ++i) {
        if (owned[i]) continue;
        const auto better = [&] {
            if (chosen < 0) return true;
            const std::int32_t known = prices[static_cast<std::size_t>(chosen)];
            return profile_.spending == PlayerProfile::Spending::cheapest_next ? prices[i] < known : prices[i] > known;
        };
        if (better()) chosen = static_cast<int>(i);
    }
    // It buys only the one its policy aims at, and saves until it can.
    if (chosen < 0 || prices.at(static_cast<std::size_t>(chosen)) > coins) return -1;
    return chosen;
}

// The trace event is written at the moment of the decision, the press itself comes after the think
// time. With 0.5 to 1.5 s and a draw of 0.5 the press falls 1.0 s from now, and the next decision
// 0.6 s after that.
void PlayerModel::press(std::string_view screen, const std::string& path, std::string_view reason) {
    const double now = runtime_.time().unscaled_time();
    const double at = now + profile_.think_min + (profile_.think_max - profile_.think_min) * uniform();
    runtime_.trace().emit("player.decision", {{"screen", screen}, {"press", path}, {"reason", reason}});
    queue_input(runtime_, {.time = at, .kind = engine::InputKind::press, .text = path});
    busy_until_ = at + settle_seconds;
}

void PlayerModel::wait(double seconds) noexcept { busy_until_ = runtime_.time().unscaled_time() + seconds; }

bool PlayerModel::shown(const std::string& path) const {
    const engine::SceneObject* object = runtime_.world().find_by_path(path);
    return object != nullptr && object->active_in_hierarchy();
}

// Stricter than `shown`: the object must also carry a Pressable, and the first one found must give
// no reason to refuse. An object without one counts as not pressable.
bool PlayerModel::pressable(const std::string& path) const {
    const engine::SceneObject* object = runtime_.world().find_by_path(path);
    if (object == nullptr || !object->active_in_hierarchy()) return false;
    for (const auto& component : object->components())
        if (const auto* button = dynamic_cast<const engine::Pressable*>(component))
            return button->refuses_press().empty();
    return false;
}

// The first call has no played time to judge by, so it rolls with the vehicle share as the chance.
// Later calls compare times, including the visit still running: with a share of 0.3, 60 of 300 s
// in vehicles (0.2) asks for the vehicle mode, 120 of 300 s (0.4) for the commando mode.
PlayerModel::Mode PlayerModel::next_mode() {
    if (!mode_chosen_) {
        mode_chosen_ = true;
        mode_ = roll(profile_.vehicle_share) ? Mode::vehicle : Mode::commando;
        return mode_;
    }
    const double now = runtime_.time().unscaled_time();
    const double vehicle = vehicle_seconds_ + (vehicle_side_ ? now - scene_since_ : 0.0);
    // The lower bound of one second keeps the division below from meeting a zero total.
    const double total = std::max(1.0, vehicle_seconds_ + commando_seconds_ + now - scene_since_);
    mode_ = vehicle / total < profile_.vehicle_share ? Mode::vehicle : Mode::commando;
    return mode_;
}

// As `uniform` stays below 1, a chance of 1 always succeeds and a chance of 0 never does. A number
// is drawn in both cases.
bool PlayerModel::roll(double chance) { return uniform() < chance; }

// Keeps the upper 53 bits, as many as a double holds exactly, and scales them by 2 to the power of
// -53, which gives values from 0 up to but not including 1.
double PlayerModel::uniform() {
    return static_cast<double>(split_mix(random_state_) >> 11) * (1.0 / 9007199254740992.0);
}

// Scales the draw to an index: 0.7 of three choices gives 2.1, so the last one. An empty list ends
// in the exception of `at`, so the profile has to name at least one choice.
const std::string& PlayerModel::pick(const std::vector<std::string>& choices) {
    const auto index = static_cast<std::size_t>(uniform() * static_cast<double>(choices.size()));
    return choices.at(std::min(index, choices.size() - 1));
}
