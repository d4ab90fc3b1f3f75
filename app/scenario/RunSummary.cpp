/*
 * Adds up a run's coins, waves, kills and metres while it happens, for print to show at the end.
 * attach has to come first: it notes the stored preferences as a starting point, then registers
 * for trace events and frames. From there write turns each "pref" event into a change against the
 * key's last value, and end_frame adds the straight line between the vehicle's positions in two
 * successive frames.
 */
#include "app/scenario/RunSummary.h"

#include <cmath>
#include <iomanip>

#include "core/PrefKeys.h"
#include "engine/core/SceneObject.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/Runtime.h"
#include "vehicle/gameplay/VehicleController.h"

void RunSummary::attach(engine::Runtime& runtime) {
    runtime_ = &runtime;
    // What was stored before the run is the baseline, so coins going from 500 to 620 count as 120
    // earned, not 620. These four keys are also the filter in write, which ignores a preference
    // that has no entry here.
    for (const std::string_view key : {keys::HightScore, keys::PlayerCoins, keys::CURRENTWAVE, keys::EnemyKilled})
        last_[std::string(key)] =
            runtime.prefs().has_key(key) ? std::optional<std::int64_t>(runtime.prefs().get_int(key)) : std::nullopt;
    runtime.trace().add_writer(*this);
    runtime.add_stepper(*this);
}

void RunSummary::write(const engine::TraceEvent& event) {
    const auto field = [&](std::string_view key) -> const engine::TraceValue* {
        for (const engine::TraceField& f : event.fields)
            if (f.key == key) return &f.value;
        return nullptr;
    };
    if (event.name == "scene.loaded") {
        if (const auto* name = field("name"); name != nullptr && std::holds_alternative<std::string_view>(*name))
            scenes_.emplace_back(std::get<std::string_view>(*name));
        return;
    }
    if (event.name != "pref") return;
    const auto* key = field("key");
    const auto* value = field("value");
    // A preference that holds no integer is passed over and leaves the last value as it was.
    if (key == nullptr || value == nullptr || !std::holds_alternative<std::string_view>(*key) ||
        !std::holds_alternative<std::int64_t>(*value))
        return;
    const std::string_view name = std::get<std::string_view>(*key);
    const std::int64_t now = std::get<std::int64_t>(*value);
    const auto known = last_.find(name);
    if (known == last_.end()) return;
    // Coins and kills that were never stored are none; the wave a mission
    // first stores is the one it starts, not one cleared.
    const bool seen = known->second.has_value();
    const std::int64_t change = now - known->second.value_or(0);
    known->second = now;
    // The sign picks the side and the size is added as a positive number: 620 to 570 adds 50 to
    // spent.
    const auto flow = [change](Flow& f) { (change > 0 ? f.earned : f.spent) += change > 0 ? change : -change; };
    if (name == keys::HightScore) flow(coins_);
    if (name == keys::PlayerCoins) flow(vehicle_coins_);
    // A fall, as from wave 3 back to 1, clears nothing but still becomes the new last value, so
    // the next step to 2 counts as one.
    if (name == keys::CURRENTWAVE && seen && change > 0) waves_ += change;
    if (name == keys::EnemyKilled && change > 0) kills_ += change;
}

void RunSummary::end_frame() {
    engine::SceneObject* player = runtime_->find_with_tag("Player");
    // Forgetting the vehicle here means that the first frame back in one only notes its position
    // and adds no distance.
    if (player == nullptr || player->get_component<VehicleController>() == nullptr) {
        last_vehicle_.reset();
        return;
    }
    // Another vehicle starts where it stands: the way between the two was not driven.
    const engine::Vec3 p = player->transform().position();
    if (last_vehicle_ == player)
        distance_ += std::sqrt((p.x - last_x_) * (p.x - last_x_) + (p.y - last_y_) * (p.y - last_y_) +
                               (p.z - last_z_) * (p.z - last_z_));
    last_vehicle_ = player;
    last_x_ = p.x;
    last_y_ = p.y;
    last_z_ = p.z;
}

void RunSummary::print(std::ostream& out) const {
    std::string scenes;
    for (const std::string& scene : scenes_) scenes += (scenes.empty() ? "" : " → ") + scene;
    out << "Summary\n"
        << "  scenes visited:   " << (scenes.empty() ? "none" : scenes) << '\n'
        << "  commando coins:   earned " << coins_.earned << ", spent " << coins_.spent << '\n'
        << "  vehicle coins:    earned " << vehicle_coins_.earned << ", spent " << vehicle_coins_.spent << '\n'
        << "  waves cleared:    " << waves_ << '\n'
        << "  kills:            " << kills_ << '\n'
        << "  distance driven:  " << std::fixed << std::setprecision(1) << distance_ << " m\n";
}
