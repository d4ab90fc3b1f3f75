#include "app/scenario/RunSummary.h"

#include <cmath>
#include <iomanip>

#include "core/PrefKeys.h"
#include "engine/core/SceneObject.h"
#include "engine/motion/RigidBody.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/Runtime.h"

void RunSummary::attach(engine::Runtime& runtime) {
    runtime_ = &runtime;
    // A missing key reads as 0, so every later write is a change from here.
    for (const std::string_view key : {keys::HightScore, keys::PlayerCoins, keys::CURRENTWAVE, keys::EnemyKilled})
        last_[std::string(key)] = runtime.prefs().get_int(key);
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
    if (key == nullptr || value == nullptr || !std::holds_alternative<std::string_view>(*key) ||
        !std::holds_alternative<std::int64_t>(*value))
        return;
    const std::string_view name = std::get<std::string_view>(*key);
    const std::int64_t now = std::get<std::int64_t>(*value);
    const auto known = last_.find(name);
    if (known == last_.end()) return;
    const std::int64_t change = now - known->second;
    known->second = now;
    const auto flow = [change](Flow& f) { (change > 0 ? f.earned : f.spent) += change > 0 ? change : -change; };
    if (name == keys::HightScore) flow(coins_);
    if (name == keys::PlayerCoins) flow(vehicle_coins_);
    if (name == keys::CURRENTWAVE && change > 0) waves_ += change;
    if (name == keys::EnemyKilled && change > 0) kills_ += change;
}

void RunSummary::end_frame() {
    engine::SceneObject* player = runtime_->find_with_tag("Player");
    if (player == nullptr || player->get_component<engine::RigidBody>() == nullptr) {
        placed_ = false;
        return;
    }
    const engine::Vec3 p = player->transform().position();
    if (placed_)
        distance_ += std::sqrt((p.x - last_x_) * (p.x - last_x_) + (p.y - last_y_) * (p.y - last_y_) +
                               (p.z - last_z_) * (p.z - last_z_));
    placed_ = true;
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
