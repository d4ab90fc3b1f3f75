/*
 * Checks how YAML text becomes a PlayerProfile and how bad text is refused. Two shipped profiles
 * are read from disk, while the other tests pass their text directly, with a path that serves to
 * name the profile and to label errors. Good text is compared field by field, and bad text must
 * raise a ContentError that gives the position and the offending key or range.
 */
#include "app/balance/PlayerProfile.h"

#include <gtest/gtest.h>

#include "engine/binding/ContentError.h"

namespace {

TEST(PlayerProfileTest, TheShippedProfilesReadAndDiffer) {
    const PlayerProfile casual = read_player_profile(std::filesystem::path(OUTRIDER_CONTENT_DIR) / "../players/casual.yaml");
    const PlayerProfile grinder = read_player_profile(std::filesystem::path(OUTRIDER_CONTENT_DIR) / "../players/grinder.yaml");
    EXPECT_EQ(casual.name, "casual");
    // The two profiles have to stay apart in spending and session length; editing either YAML file
    // can break these lines without any change to the reader.
    EXPECT_EQ(casual.spending, PlayerProfile::Spending::cheapest_next);
    EXPECT_EQ(grinder.spending, PlayerProfile::Spending::save_for_best);
    EXPECT_GT(grinder.session_minutes, casual.session_minutes);
    EXPECT_EQ(grinder.continue_chance, 1.0);
}

TEST(PlayerProfileTest, WithoutAnAimThePlayerKeepsTheContents) {
    const PlayerProfile p = read_player_profile_text("session_minutes: 1\n", "players/plain.yaml");
    // With no aim section both values test as false; the full profile in the next test gives 0.75
    // and 6 for them.
    EXPECT_FALSE(p.reaction_time);
    EXPECT_FALSE(p.aim_error);
}

TEST(PlayerProfileTest, EveryFieldIsReadAsWritten) {
    // Gives each key a value and checks it in its own field, so a key that is dropped or stored in
    // the wrong place shows up below.
    const PlayerProfile p = read_player_profile_text(
        "session_minutes: 7\nthink_seconds: [0.25, 3]\ndaily_reward: false\nrewarded_video: 0.75\n"
        "rewarded_per_visit: 3\nspending: save_for_best\nvehicle_share: 0.6\nmissions: [GreenRuins, ShantyTown]\n"
        "mission_minutes: 2.5\nhighways: [Town_Highway_Night]\ndrive_minutes: 1\ncontinue_chance: 0\n"
        "aim: { reaction_time: 0.75, aim_error: 6 }\nads: [video.rewardedVideo=skipped]\n",
        "players/tester.yaml");
    // No key in the text holds a name: it comes from the file name, players/tester.yaml without
    // folder and extension.
    EXPECT_EQ(p.name, "tester");
    EXPECT_EQ(p.session_minutes, 7);
    // The pair [0.25, 3] is split over two fields, the lower bound first.
    EXPECT_EQ(p.think_min, 0.25);
    EXPECT_EQ(p.think_max, 3);
    EXPECT_FALSE(p.daily_reward);
    EXPECT_EQ(p.rewarded_video, 0.75);
    EXPECT_EQ(p.rewarded_per_visit, 3);
    EXPECT_EQ(p.spending, PlayerProfile::Spending::save_for_best);
    EXPECT_EQ(p.vehicle_share, 0.6);
    EXPECT_EQ(p.missions, (std::vector<std::string>{"GreenRuins", "ShantyTown"}));
    EXPECT_EQ(p.mission_minutes, 2.5);
    EXPECT_EQ(p.highways, std::vector<std::string>{"Town_Highway_Night"});
    EXPECT_EQ(p.drive_minutes, 1);
    EXPECT_EQ(p.continue_chance, 0);
    // The keys nested under aim in the text end up directly in the profile.
    EXPECT_EQ(p.reaction_time, 0.75);
    EXPECT_EQ(p.aim_error, 6);
    EXPECT_EQ(p.ads, std::vector<std::string>{"video.rewardedVideo=skipped"});
}

struct BadProfile {
    const char* text;
    const char* message;  // a part of the error, which starts with file:line:column
};

class BadProfileTest : public testing::TestWithParam<BadProfile> {};

TEST_P(BadProfileTest, IsAnErrorNamingTheFileLineAndField) {
    try {
        read_player_profile_text(GetParam().text, "players/bad.yaml");
        FAIL() << "read without an error";
    } catch (const engine::ContentError& error) {
        const std::string message = error.what();
        // Checked apart from the row's fragment, so that a row without a position still proves
        // that the error names its file.
        EXPECT_NE(message.find("players/bad.yaml:"), std::string::npos) << message;
        EXPECT_NE(message.find(GetParam().message), std::string::npos) << message;
    }
}

// Each row breaks one rule: an unknown key, a value of the wrong kind, a number out of range, a
// reversed pair or an empty list. Where a position is given it points at the culprit: an unknown
// key at its own start, 2:1, and a bad value where the value starts, so 1.5 after "rewarded_video:
// " is at 1:17.
INSTANTIATE_TEST_SUITE_P(
    Profiles, BadProfileTest,
    testing::Values(BadProfile{"session_minutes: 10\nsesion_minutes: 3\n", "2:1: unknown key 'sesion_minutes'"},
                    BadProfile{"rewarded_video: 1.5\n", "1:17: rewarded_video is a number from 0 to 1, got '1.5'"},
                    BadProfile{"continue_chance: often\n", "continue_chance is a number from 0 to 1"},
                    BadProfile{"spending: everything\n", "spending is cheapest_next or save_for_best"},
                    BadProfile{"think_seconds: [2, 1]\n", "think_seconds ends below where it starts"},
                    BadProfile{"think_seconds: 1\n", "think_seconds is [LEAST, MOST]"},
                    BadProfile{"missions: []\n", "missions names at least one"},
                    BadProfile{"daily_reward: yes\n", "daily_reward is true or false"},
                    BadProfile{"rewarded_per_visit: -1\n", "rewarded_per_visit is a whole number from 0 to 100"},
                    BadProfile{"session_minutes: -1\n", "session_minutes is a number from 0 to 1440"},
                    BadProfile{"aim: { reaction: 1 }\n", "unknown key 'reaction' in aim"},
                    BadProfile{"aim: { aim_error: 180 }\n", "aim's aim_error is a number from 0 to 90"}));

}  // namespace
