/*
 * Turns a YAML document into a PlayerProfile, starting from the defaults and overwriting only the
 * keys present. Both public readers parse their source and pass the tree to `read_node`, which
 * maps each key to a small function that checks the value and stores it. Problems are gathered in
 * one `errors` object and thrown together at the end, so a half-filled profile never reaches the
 * caller.
 */
#include "app/balance/PlayerProfile.h"

#include "app/scenario/StrictReader.h"
#include "engine/binding/ContentError.h"
#include "engine/content/YamlFile.h"

namespace {

using engine::ContentNode;

// Each entry is read in an attempt of its own, so a bad one is recorded and the others are still
// checked. An empty list is refused because the player model picks from the missions and highways
// and could not pick from none.
std::vector<std::string> texts(const StrictReader& reader, const ContentNode& node, const std::string& what,
                               engine::ContentErrors& errors) {
    std::vector<std::string> values;
    for (const ContentNode& item : reader.list(node, what).items)
        errors.attempt([&] { values.push_back(reader.text(item, "an entry of " + what)); });
    if (node.items.empty()) reader.fail(node, what + " names at least one");
    return values;
}

PlayerProfile read_node(const ContentNode& root, const std::filesystem::path& file) {
    const StrictReader reader(file.string());
    engine::ContentErrors errors;
    PlayerProfile profile;
    // The name comes from the file name, not from a key: "casual.yaml" gives "casual". It also
    // feeds the random seed of the player model, so renaming a profile changes its sessions.
    profile.name = file.stem().string();
    constexpr double most_minutes = 24 * 60;
    // Makes the reader for one field. `what` is captured by value since the parameter is gone when
    // the inner function runs; `into` refers to a field of `profile`, which outlives the call.
    const auto minutes = [&](double& into, const char* what) {
        return [&, what](const ContentNode& value) { into = reader.number(value, what, 0, most_minutes); };
    };
    const auto chance = [&](double& into, const char* what) {
        return [&, what](const ContentNode& value) { into = reader.number(value, what, 0, 1); };
    };
    errors.attempt([&] {
        reader.for_each_key(
            root, "the player profile",
            {{"description", [&](const ContentNode& value) { reader.text(value, "description"); }},
             {"session_minutes", minutes(profile.session_minutes, "session_minutes")},
             {"think_seconds",
              [&](const ContentNode& value) {
                  // The size has to be checked before the items are indexed. Equal ends are
                  // allowed and give a fixed think time, [2, 2] for instance, while [2, 1] is
                  // refused.
                  if (!value.is_list() || value.size() != 2)
                      reader.fail(value, "think_seconds is [LEAST, MOST] in seconds");
                  profile.think_min = reader.number(value.items[0], "think_seconds", 0, 60);
                  profile.think_max = reader.number(value.items[1], "think_seconds", 0, 60);
                  if (profile.think_max < profile.think_min)
                      reader.fail(value, "think_seconds ends below where it starts");
              }},
             {"daily_reward",
              [&](const ContentNode& value) { profile.daily_reward = reader.boolean(value, "daily_reward"); }},
             {"rewarded_video", chance(profile.rewarded_video, "rewarded_video")},
             {"rewarded_per_visit",
              [&](const ContentNode& value) {
                  profile.rewarded_per_visit = reader.integer<int>(value, "rewarded_per_visit", 0, 100);
              }},
             {"spending",
              [&](const ContentNode& value) {
                  const std::string text = reader.text(value, "spending");
                  if (text == "cheapest_next")
                      profile.spending = PlayerProfile::Spending::cheapest_next;
                  else if (text == "save_for_best")
                      profile.spending = PlayerProfile::Spending::save_for_best;
                  else
                      reader.fail(value, "spending is cheapest_next or save_for_best, got '" + text + "'");
              }},
             {"vehicle_share", chance(profile.vehicle_share, "vehicle_share")},
             {"missions",
              [&](const ContentNode& value) { profile.missions = texts(reader, value, "missions", errors); }},
             {"mission_minutes", minutes(profile.mission_minutes, "mission_minutes")},
             {"highways",
              [&](const ContentNode& value) { profile.highways = texts(reader, value, "highways", errors); }},
             {"drive_minutes", minutes(profile.drive_minutes, "drive_minutes")},
             {"continue_chance", chance(profile.continue_chance, "continue_chance")},
             {"aim",
              [&](const ContentNode& value) {
                  reader.for_each_key(
                      value, "aim",
                      {{"reaction_time",
                        [&](const ContentNode& v) { profile.reaction_time = reader.number(v, "aim's reaction_time", 0, 10); }},
                       {"aim_error",
                        [&](const ContentNode& v) { profile.aim_error = reader.number(v, "aim's aim_error", 0, 90); }}},
                      errors);
              }},
             {"ads", [&](const ContentNode& value) { profile.ads = texts(reader, value, "ads", errors); }}},
            errors);
    });
    // Must come before the return, as the attempts above have only recorded what went wrong.
    errors.throw_if_any();
    return profile;
}

}  // namespace

PlayerProfile read_player_profile(const std::filesystem::path& file) {
    return read_node(engine::read_yaml_file(file), file);
}

// The text is what gets parsed; `file` supplies the label for messages and the stem that becomes
// the profile's name.
PlayerProfile read_player_profile_text(const std::string& text, const std::filesystem::path& file) {
    return read_node(engine::read_yaml_text(text, file.string()), file);
}
