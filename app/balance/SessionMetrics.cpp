/*
 * Turns the runtime's trace into the counters, times and samples of a SessionResult. Within a
 * frame, write() remembers the latest cause it saw, and a change of a stored balance is booked
 * under it by balance_changed(); end_frame() then forgets the cause, so the event that explains a
 * change has to come before the change and in the same frame. The constructor takes the starting
 * balances and owned items before it registers for events, and finish() hands the result out, so
 * it is called once and last.
 */
#include "app/balance/SessionMetrics.h"

#include <cmath>

#include "core/SceneNames.h"
#include "commando/missions/GameMaster.h"
#include "engine/runtime/SceneManager.h"
#include "vehicle/gameplay/MenuHandlerGameplay.h"
#include "core/PrefKeys.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/Runtime.h"

namespace {

// A game pays a finished rewarded video in the frame its result arrives or
// in one of the next few; a rise of the balance in that time is its reward.
constexpr int rewarded_frames = 3;

// Gives the first field of that key, or null. The pointer is good only as long as the event's
// fields are.
const engine::TraceValue* field(const engine::TraceEvent& event, std::string_view key) {
    for (const engine::TraceField& f : event.fields)
        if (f.key == key) return &f.value;
    return nullptr;
}

// A missing field and one of another type both read as empty, so callers can compare without
// checking first. The view isn't a copy: text kept beyond the event has to be copied, as scene_
// is.
std::string_view text(const engine::TraceEvent& event, std::string_view key) {
    const auto* value = field(event, key);
    return value != nullptr && std::holds_alternative<std::string_view>(*value) ? std::get<std::string_view>(*value)
                                                                                 : std::string_view();
}

// Empty for a missing field or another type, which lets write() tell a stored 0 from a preference
// that holds no integer.
std::optional<std::int64_t> integer(const engine::TraceEvent& event, std::string_view key) {
    const auto* value = field(event, key);
    if (value == nullptr || !std::holds_alternative<std::int64_t>(*value)) return std::nullopt;
    return std::get<std::int64_t>(*value);
}

bool flag(const engine::TraceEvent& event, std::string_view key) {
    const auto* value = field(event, key);
    return value != nullptr && std::holds_alternative<bool>(*value) && std::get<bool>(*value);
}

// "currentWeapon3" → 3 for the prefix "currentWeapon"; -1 for another key.
int index_of(std::string_view key, std::string_view prefix) {
    // A key that is only the prefix has no number and is refused, not read as 0.
    if (!key.starts_with(prefix) || key.size() == prefix.size()) return -1;
    int index = 0;
    for (const char c : key.substr(prefix.size())) {
        // The bound is tested before the next digit is added, so the largest index let through is
        // 10009 and the int can't overflow. Callers still check it against their list.
        if (c < '0' || c > '9' || index > 1000) return -1;
        index = index * 10 + (c - '0');
    }
    return index;
}

}  // namespace

SessionMetrics::SessionMetrics(engine::Runtime& runtime, const ItemCatalogue& catalogue)
    : runtime_(runtime), catalogue_(catalogue) {
    // Each counter exists from the start, so a session in which nothing happened still reports it,
    // as 0.
    for (const std::string_view name : counter_names) result_.counts[std::string(name)] = 0;
    result_.weapons.resize(catalogue.weapons.size());
    result_.vehicles.resize(catalogue.vehicles.size());
    const engine::Prefs& prefs = runtime.prefs();
    // A balance that was never stored stays empty and is read as 0 wherever it is used.
    if (prefs.has_key(keys::HightScore)) coins_ = prefs.get_int(keys::HightScore);
    if (prefs.has_key(keys::PlayerCoins)) vehicle_coins_ = prefs.get_int(keys::PlayerCoins);
    for (std::size_t i = 0; i < catalogue.weapons.size(); ++i)
        if (catalogue.weapons[i].price == 0 || prefs.has_key(keys::indexed(keys::currentWeapon, static_cast<int>(i))))
            result_.weapons[i] = {0, 0};
    for (std::size_t i = 0; i < catalogue.vehicles.size(); ++i)
        if (catalogue.vehicles[i].price == 0 || prefs.has_key(keys::indexed(keys::OwnedCarIndex, static_cast<int>(i))))
            result_.vehicles[i] = {0, 0};
    // Needs the balances and the owned items set above: an owned item already has its time 0 and
    // is passed over, the others are measured against the starting balance.
    check_affordable();
    runtime.trace().add_writer(*this);
    runtime.add_stepper(*this);
}

// Rounded to the nearest millisecond: one frame of a sixtieth of a second, 16.67 ms, gives 17.
// Each time in the result comes from this one clock.
std::int64_t SessionMetrics::now_ms() const {
    return std::llround(runtime_.time().unscaled_time() * 1000.0);
}

void SessionMetrics::count(std::string_view name, std::int64_t amount) { result_.counts[std::string(name)] += amount; }

// Causes overwrite each other, so of two in one frame the later one takes the balance changes that
// follow it.
void SessionMetrics::write(const engine::TraceEvent& event) {
    const std::string_view name = event.name;
    if (name == "died") {
        cause_ = Cause::kill;
        count("kills");
    } else if (name == "press") {
        const std::string_view path = text(event, "path");
        if (path.ends_with("/DailyRewardPanel/Collect")) cause_ = Cause::daily_reward;
        if (path == "/Canvas/SelectVehicle/Buy") cause_ = Cause::vehicle_purchase;
    } else if (name == "url") {
        cause_ = Cause::bonus_link;
    } else if (name == "active") {
        const std::string_view path = text(event, "path");
        const bool shown = flag(event, "value");
        // A coin or pickup counts as taken when its object is switched off, so only the hiding
        // sets a cause.
        if (!shown && path.starts_with("/Coins/")) cause_ = Cause::road_coin;
        if (!shown && path.starts_with("/CollectableObjets")) cause_ = Cause::pickup;
        if (path == "/Canvas/GameOver") {
            // Only the step from hidden to shown is a death: shown, shown, hidden, shown makes
            // two.
            if (shown && !game_over_shown_) count("deaths");
            game_over_shown_ = shown;
        }
    } else if (name == "player.decision") {
        count("decisions");
    } else if (name == "ad") {
        ad(event);
    } else if (name == "ad.event") {
        ad_event(event);
    } else if (name == "scene.loaded") {
        const std::int64_t now = now_ms();
        // The time since the last load belongs to the scene being left. It is added up, so several
        // visits to a scene share one entry; before the first load there is no scene to charge.
        if (!scene_.empty()) result_.scene_ms[scene_] += now - scene_since_ms_;
        scene_ = std::string(text(event, "name"));
        scene_since_ms_ = now;
        wave_since_ms_ = now;
        game_over_shown_ = false;
        // Leaves the look at the scene's objects to end_frame().
        scene_checked_ = false;
    } else if (name == "pref") {
        const std::string_view key = text(event, "key");
        const auto value = integer(event, "value");
        if (!value) return;
        if (key == keys::HightScore || key == keys::PlayerCoins) {
            const bool vehicle = key == keys::PlayerCoins;
            std::optional<std::int64_t>& known = vehicle ? vehicle_coins_ : coins_;
            const std::int64_t before = known.value_or(0);
            // Stored before the change is booked, because check_affordable() reads the member and
            // not the value passed on.
            known = *value;
            balance_changed(vehicle, before, *value);
        } else if (key == keys::CURRENTWAVE) {
            // The wave a mission first stores is the one it starts, not one cleared.
            if (wave_ && *value > *wave_) {
                count("waves.cleared", *value - *wave_);
                result_.wave_ms.push_back(now_ms() - wave_since_ms_);
                wave_since_ms_ = now_ms();
            }
            // Also done when the wave falls: going from 5 back to 1 clears nothing, but the next
            // rise is then measured from 1.
            wave_ = *value;
            result_.counts["waves.reached"] = std::max(result_.counts["waves.reached"], *value);
        } else if (const int weapon = index_of(key, keys::currentWeapon);
                   weapon >= 0 && static_cast<std::size_t>(weapon) < result_.weapons.size()) {
            // The first integer stored under the key is the purchase, whatever its value. Later
            // stores change nothing, and an item owned from the start has time 0 and isn't counted
            // as bought.
            if (result_.weapons[static_cast<std::size_t>(weapon)].bought_ms < 0) {
                result_.weapons[static_cast<std::size_t>(weapon)].bought_ms = now_ms();
                count("weapons.bought");
            }
        } else if (const int vehicle = index_of(key, keys::OwnedCarIndex);
                   vehicle >= 0 && static_cast<std::size_t>(vehicle) < result_.vehicles.size()) {
            if (result_.vehicles[static_cast<std::size_t>(vehicle)].bought_ms < 0) {
                result_.vehicles[static_cast<std::size_t>(vehicle)].bought_ms = now_ms();
                count("vehicles.bought");
            }
        }
    }
}

// Books one change under a single counter. Rises and falls have separate counters, and both are
// counted as positive amounts: from 500 to 380 adds 120 to a spent counter.
void SessionMetrics::balance_changed(bool vehicle, std::int64_t before, std::int64_t after) {
    const std::int64_t change = after - before;
    if (change == 0) return;
    // The reward is the explanation only when the frame offers no other. A rise beside a kill is
    // booked as the kill's and leaves the window open for a later one.
    if (change > 0 && cause_ == Cause::none && rewarded_frames_left_ > 0) {
        cause_ = Cause::rewarded;
        // Closes the window, so that a rise in a later frame isn't put down to the same video.
        rewarded_frames_left_ = 0;
    }
    if (change < 0) {
        if (vehicle)
            count(cause_ == Cause::vehicle_purchase ? "vehicle_coins.spent.vehicles" : "vehicle_coins.spent.modes",
                  -change);
        else
            count(runtime_.scenes().current_name() == scenes::Inventory ? "coins.spent.weapons" : "coins.spent.other",
                  -change);
        // A smaller balance can't make anything newly affordable, so the check below is skipped.
        return;
    }
    if (vehicle) {
        // A cause that belongs to the other mode falls through to "other", as a kill does here.
        count(cause_ == Cause::road_coin  ? "vehicle_coins.earned.road_coins"
              : cause_ == Cause::pickup   ? "vehicle_coins.earned.pickups"
              : cause_ == Cause::rewarded ? "vehicle_coins.earned.rewarded"
                                          : "vehicle_coins.earned.other",
              change);
    } else {
        // A creature pays on the hit, with no death in the frame.
        count(cause_ == Cause::kill           ? "coins.earned.kills"
              : cause_ == Cause::daily_reward ? "coins.earned.daily_reward"
              : cause_ == Cause::rewarded     ? "coins.earned.rewarded"
              : cause_ == Cause::bonus_link   ? "coins.earned.bonus_links"
              : in_mission_                   ? "coins.earned.creatures"
                                              : "coins.earned.other",
              change);
    }
    // Counts rewards that really reached a balance, apart from the videos shown.
    if (cause_ == Cause::rewarded) count("ads.rewarded.paid");
    check_affordable();
}

// Keeps the first time only: an item once affordable stays so after the coins are spent. A balance
// equal to the price is enough. The lists run in step because the constructor sized the times from
// the catalogue.
void SessionMetrics::check_affordable() {
    const auto check = [&](const std::vector<ShopItem>& items, std::vector<ItemTimes>& times,
                           const std::optional<std::int64_t>& balance) {
        for (std::size_t i = 0; i < items.size(); ++i)
            if (times[i].affordable_ms < 0 && balance.value_or(0) >= items[i].price) times[i].affordable_ms = now_ms();
    };
    check(catalogue_.weapons, result_.weapons, coins_);
    check(catalogue_.vehicles, result_.vehicles, vehicle_coins_);
}

// Handles the calls the game makes to the networks; what the networks answer arrives in
// ad_event().
void SessionMetrics::ad(const engine::TraceEvent& event) {
    const std::string_view call = text(event, "call");
    if (call == "interstitial.load") count("ads.interstitial.requests");
    // A show counts only when the event says the ad was shown.
    if (call == "interstitial.show" && flag(event, "shown")) count("ads.interstitial.shows");
    if (call == "rewarded.load") count("ads.rewarded.requests");
    if (call == "rewarded.show" && flag(event, "shown")) count("ads.rewarded.shows");
    if (call == "native_banner.show") count("ads.native.impressions");
    if (call == "banner.show") {
        count("ads.banner.shows");
        // Showing a banner that is already up keeps the first start, so its time isn't cut short
        // or counted twice.
        if (!banner_since_ms_) banner_since_ms_ = now_ms();
    }
    if (call == "banner.remove" && banner_since_ms_) {
        count("ads.banner.shown_ms", now_ms() - *banner_since_ms_);
        banner_since_ms_.reset();
    }
    if (call == "video.show") {
        // The video network has no separate load: each show is a request,
        // filled unless it failed.
        const std::string kind = text(event, "placement") == "rewardedVideo" ? "ads.rewarded." : "ads.video.";
        count(kind + "requests");
        // Any result other than "failed", even a missing one, counts as filled and shown.
        if (text(event, "result") != "failed") {
            count(kind + "fills");
            count(kind + "shows");
        }
    }
}

// Counts what the networks report back, and opens the window in which a rise of a balance is taken
// for a video's reward.
void SessionMetrics::ad_event(const engine::TraceEvent& event) {
    const std::string_view channel = text(event, "channel");
    const std::string_view name = text(event, "name");
    if (name == "onAdLoaded" && channel == "interstitial") count("ads.interstitial.fills");
    if (name == "onAdLoaded" && channel == "rewarded_video") count("ads.rewarded.fills");
    if (text(event, "network") == "native" && name == "loaded") count("ads.native.impressions");
    const bool video_paid = name == "result" && text(event, "placement") == "rewardedVideo" &&
                            text(event, "result") == "finished";
    if (video_paid || (channel == "rewarded_video" && name == "onAdRewarded")) {
        // This frame's end already takes one off, so 3 covers the current frame and the two after
        // it.
        rewarded_frames_left_ = rewarded_frames;
        // A reward earned while the game over panel is up is taken as a paid continue.
        if (game_over_shown_) count("continues");
    }
}

// Runs after the frame's events: what explained this frame's changes must not explain the next
// one's.
void SessionMetrics::end_frame() {
    cause_ = Cause::none;
    if (rewarded_frames_left_ > 0) --rewarded_frames_left_;
    // Once the scene's objects are there: what kind of scene it is.
    if (!scene_checked_) {
        // One look for each load. The flag starts out true, so nothing is looked up before a first
        // load is seen.
        scene_checked_ = true;
        in_mission_ = runtime_.find_object_of_type<GameMaster>() != nullptr;
        if (in_mission_) count("missions.played");
        if (runtime_.find_object_of_type<MenuHandlerGameplay>() != nullptr) count("drives.played");
    }
    const std::int64_t now = now_ms();
    // Sample number k stands for k times 30,000 ms. At 60,010 ms with two samples held, a third is
    // added and the loop stops, as the next is due at 90,000; a long frame adds all it passed.
    // Both lists grow together, so one size serves for both.
    while (static_cast<std::int64_t>(result_.coins.size()) * balance_sample_ms <= now) {
        result_.coins.push_back(coins_.value_or(0));
        result_.vehicle_coins.push_back(vehicle_coins_.value_or(0));
    }
}

SessionResult SessionMetrics::finish(std::string profile, std::uint32_t seed) {
    const std::int64_t now = now_ms();
    // Adds the open spans without closing their start marks, so a second call would count them
    // again.
    if (banner_since_ms_) count("ads.banner.shown_ms", now - *banner_since_ms_);
    if (!scene_.empty()) result_.scene_ms[scene_] += now - scene_since_ms_;
    result_.length_ms = now;
    // The dearest item of each shop, the first of them on a tie.
    const auto best = [&](const std::vector<ShopItem>& items, const std::vector<ItemTimes>& times, std::string_view name) {
        std::size_t dearest = 0;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].price > items[dearest].price) dearest = i;
        const ItemTimes never;
        // An empty shop has no item to index and reports -1 for both times.
        const ItemTimes& t = times.empty() ? never : times[dearest];
        result_.counts[std::string(name) + ".affordable_ms"] = t.affordable_ms;
        result_.counts[std::string(name) + ".bought_ms"] = t.bought_ms;
    };
    best(catalogue_.weapons, result_.weapons, "best_weapon");
    best(catalogue_.vehicles, result_.vehicles, "best_vehicle");
    result_.profile = std::move(profile);
    result_.seed = seed;
    runtime_.trace().remove_writer(*this);
    // A member isn't moved by a plain return, hence the explicit move; the object has no usable
    // result afterwards.
    return std::move(result_);
}
