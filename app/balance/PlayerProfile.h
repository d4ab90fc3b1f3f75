#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// How the player model plays a session: a player profile, read from YAML as
// strictly as content. Every field has a default, so a profile says only
// where its player differs.
struct PlayerProfile {
    enum class Spending { cheapest_next, save_for_best };

    std::string name;  // the file's stem: "casual"
    double session_minutes = 10.0;
    // Seconds it looks at a screen before it presses, drawn evenly between the two.
    double think_min = 0.5;
    double think_max = 1.5;
    bool daily_reward = true;
    // The chance it watches a rewarded video a menu offers, once per visit
    // of that menu; and how many it watches in one visit at most.
    double rewarded_video = 0.5;
    int rewarded_per_visit = 1;
    Spending spending = Spending::cheapest_next;
    // The share of the session it spends in the vehicle mode; the rest in the commando mode.
    double vehicle_share = 0.3;
    std::vector<std::string> missions{"MiddleEast"};
    double mission_minutes = 4.0;  // it leaves a mission by the pause menu after this long
    std::vector<std::string> highways{"Town_Highway"};
    double drive_minutes = 2.0;
    double continue_chance = 0.5;  // it takes the paid continue at game over
    // How it aims, in place of the content's player: seconds before it
    // answers a target new in sight, degrees it aims off at most.
    std::optional<double> reaction_time;
    std::optional<double> aim_error;
    // The ad networks the sessions meet, as `--ads` takes them.
    std::vector<std::string> ads{"video.rewardedVideo=finished"};
};

// Throws engine::ContentError naming the file, line and column of each
// problem (an unknown key, a value of the wrong type or out of range).
PlayerProfile read_player_profile(const std::filesystem::path& file);
PlayerProfile read_player_profile_text(const std::string& text, const std::filesystem::path& file);
