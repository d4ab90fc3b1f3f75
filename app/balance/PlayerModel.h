#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/balance/PlayerProfile.h"
#include "engine/runtime/FrameStepper.h"

namespace engine {
class ContentLibrary;
class Runtime;
}  // namespace engine

// A person playing the whole game by a profile: it looks at the screen the
// game shows, thinks a moment, and presses what its profile makes it want
// (the daily reward, a rewarded video, a purchase, a mission and a weapon,
// Next after a cleared wave, the paid continue or the way back to the menu,
// the vehicle mode, a highway, the gameplay menu), while the autopilot
// fights and drives. It acts only through the run's input (presses of
// visible buttons, its aim as calls), so a recording of its session replays
// without it. Each choice is a `player.decision` event (screen, press,
// reason). Its own random numbers come from the run's seed and the
// profile's name, so a session is a function of profile and seed.
class PlayerModel final : public engine::FrameStepper {
public:
    // Registers with the runtime; it must live as long as the runtime.
    PlayerModel(engine::Runtime& runtime, PlayerProfile profile, std::uint32_t seed);

    // What keeps the profile from playing this content: a mission or a
    // highway that is not a scene of the build list.
    static std::optional<std::string> problem(const PlayerProfile& profile, const engine::ContentLibrary& content);

    void end_frame() override;

    const PlayerProfile& profile() const noexcept { return profile_; }

private:
    enum class Mode { commando, vehicle };

    void decide();
    void main_menu();
    void armory();
    void mission();
    void vehicle_menu();
    void vehicle_gameplay();

    // Presses `path` after a think time, and says why in the trace.
    void press(std::string_view screen, const std::string& path, std::string_view reason);
    void wait(double seconds) noexcept;
    bool shown(const std::string& path) const;
    bool pressable(const std::string& path) const;
    // Which mode to play next: the one furthest below its share of the time so far.
    Mode next_mode();
    // Once a visit of a menu (or again after each video while more are
    // allowed), whether it watches the rewarded video `button` offers; it
    // presses it when so.
    bool watch_offered(std::string_view screen, const std::string& button);
    bool roll(double chance);
    double uniform();
    const std::string& pick(const std::vector<std::string>& choices);
    // The index to step to through a carousel of `prices` with `owned`, by the
    // spending policy: the item to buy with `coins`, or -1.
    int purchase(const std::vector<std::int32_t>& prices, const std::vector<bool>& owned,
                 std::int64_t coins) const;
    void browse(std::string_view screen, int current, int target, const std::string& next,
                const std::string& previous, std::string_view reason);
    void enter_scene(const std::string& scene);

    engine::Runtime& runtime_;
    PlayerProfile profile_;
    std::uint64_t random_state_;
    double busy_until_ = 0.0;
    std::string scene_;
    double scene_since_ = 0.0;
    bool vehicle_side_ = false;
    Mode mode_ = Mode::commando;
    bool mode_chosen_ = false;
    double vehicle_seconds_ = 0.0;
    double commando_seconds_ = 0.0;
    // Of the current visit of a menu.
    int rewarded_this_visit_ = 0;
    bool rewarded_rolled_ = false;
    bool daily_looked_ = false;  // once a session: the reward comes once a day
    int continues_tried_ = 0;
};
