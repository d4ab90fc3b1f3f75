/*
 * Checks the balance lab from end to end: simulated players run through sessions, and their
 * reports, traces and guard rails are compared with each other. Some tests go through the command
 * line and read its exit code, output and files, while others call the session, scenario, report
 * and merge functions directly. Traces are examined as JSON lines by counting those that hold
 * given fragments, so the tests depend on the exact spelling of the trace. Tests that need files
 * work in a folder of their own under the system's temporary directory and remove it at the end.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <regex>

#include "app/GameClasses.h"
#include "app/balance/BalanceReport.h"
#include "app/balance/ItemCatalogue.h"
#include "app/balance/Session.h"
#include "app/scenario/Scenario.h"
#include "app/scenario/ScenarioRun.h"
#include "engine/binding/ClassRegistry.h"
#include "engine/content/ContentLibrary.h"
#include "engine/trace/TraceWriters.h"
#include "tests/CliRun.h"

namespace fs = std::filesystem;

namespace {

// The folder above the content, from which the shipped player profiles and the guard rail scenario
// are read.
const fs::path project = fs::path(OUTRIDER_CONTENT_DIR).parent_path();

// The process id keeps test processes that run at the same time apart. What an earlier process
// with the same id left is deleted first, so the folder starts empty, and the caller removes it
// when done. Two calls with one name in one process give the same folder and empty it again.
fs::path temp_dir(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / ("outrider-balance-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// A line counts once when it holds every part, in whatever order. The parts are plain substrings,
// so each has to carry enough of the JSON, quotes included, to match nothing else. Alternatives
// cannot be given in one call; callers add up several.
std::size_t count_lines(const std::vector<std::string>& lines, std::initializer_list<const char*> parts) {
    std::size_t n = 0;
    for (const std::string& line : lines) {
        bool all = true;
        for (const char* part : parts) all = all && line.find(part) != std::string::npos;
        n += all ? 1 : 0;
    }
    return n;
}

// The ads a report gives each session are the ones its trace shows, kind by
// kind, counted here from the JSON lines rather than by the lab's own counter.
TEST(BalanceLabTest, TheReportsAdsAreTheOnesInTheSessionsTraces) {
    const fs::path out = temp_dir("ads");
    const auto run = testing_support::run_outrider(
        {"balance", (project / "players/casual.yaml").string(), "--seeds", "1-3", "--minutes", "1.5", "-j", "3",
         "--out", out.string()});
    ASSERT_EQ(run.code, 0) << run.err;
    const BalanceRun report = read_report(out / "report.json");
    ASSERT_EQ(report.sessions.size(), 3u);

    // The sessions are played again in this process to get their traces, which the report does not
    // hold. The counts can agree only if the profile, the seed and the minutes are the ones the
    // command line was given.
    engine::ClassRegistry classes;
    register_game_classes(classes);
    const engine::ContentLibrary content(OUTRIDER_CONTENT_DIR, classes);
    const ItemCatalogue catalogue = read_item_catalogue(content);
    const PlayerProfile profile = read_player_profile(project / "players/casual.yaml");
    std::size_t interstitials = 0;
    for (const SessionResult& session : report.sessions) {
        // A new writer for each session, so that the lines of one are not counted with the next.
        engine::RecordingTraceWriter trace;
        SessionSetup setup;
        // The set-up holds pointers, so the content, the catalogue and the profile are declared
        // outside the loop and outlive each session.
        setup.content = &content;
        setup.catalogue = &catalogue;
        setup.profile = &profile;
        setup.seed = session.seed;
        setup.minutes = 1.5;
        setup.writer = &trace;
        run_session(setup);
        const auto& lines = trace.lines();
        // A counter missing from the report throws here instead of passing as zero.
        const auto counted = [&](const char* name) { return static_cast<std::size_t>(session.counts.at(name)); };
        SCOPED_TRACE("seed " + std::to_string(session.seed));
        EXPECT_EQ(counted("ads.interstitial.requests"), count_lines(lines, {R"("call":"interstitial.load")"}));
        EXPECT_EQ(counted("ads.interstitial.shows"),
                  count_lines(lines, {R"("call":"interstitial.show")", R"("shown":true)"}));
        // A rewarded ad comes from either of two calls. A video counts whether it was finished or
        // skipped, so each result needs its own count, and the placement keeps other videos out.
        EXPECT_EQ(counted("ads.rewarded.shows"),
                  count_lines(lines, {R"("call":"video.show")", R"("placement":"rewardedVideo")", R"("result":"finished")"}) +
                      count_lines(lines, {R"("call":"video.show")", R"("placement":"rewardedVideo")", R"("result":"skipped")"}) +
                      count_lines(lines, {R"("call":"rewarded.show")", R"("shown":true)"}));
        // Native ads also have two sources: the banner's show call, and the loaded event of the
        // native network.
        EXPECT_EQ(counted("ads.native.impressions"),
                  count_lines(lines, {R"("call":"native_banner.show")"}) +
                      count_lines(lines, {R"("network":"native")", R"("event":"ad.event")", R"("name":"loaded")"}));
        // The quote before banner.show keeps native_banner.show from being counted here as well.
        EXPECT_EQ(counted("ads.banner.shows"), count_lines(lines, {R"("call":"banner.show")"}));
        EXPECT_EQ(counted("decisions"), count_lines(lines, {R"("event":"player.decision")"}));
        interstitials += counted("ads.interstitial.shows");
    }
    EXPECT_GT(interstitials, 0u) << "a sweep that shows no interstitial checks nothing";
    fs::remove_all(out);
}

// The trace of a player that only fights, in ShantyTown, for `seconds`,
// with the profile's lines `more` besides.
std::vector<std::string> fighter_trace(const std::string& more, double seconds) {
    // The profile is found through its bare name because the scenario is read as if it were s.yaml
    // in the same folder; s.yaml itself is never written. The folder has to last until the run is
    // over.
    const fs::path dir = temp_dir("fighter");
    std::ofstream(dir / "fighter.yaml") << "missions: [ShantyTown]\nvehicle_share: 0\nmission_minutes: 10\n"
                                           "rewarded_video: 0\ndaily_reward: false\n"
                                        << more;
    const Scenario scenario =
        read_scenario_text("player: fighter.yaml\nseconds: " + std::to_string(seconds) + "\n", dir / "s.yaml");
    engine::ClassRegistry classes;
    register_game_classes(classes);
    ScenarioRunOptions options;
    // Asks the run to hand its trace back in the outcome, which is what this helper returns.
    options.keep_trace = true;
    const ScenarioOutcome outcome = run_scenario(scenario, classes, options);
    fs::remove_all(dir);
    // The error is dereferenced only when the check fails, which is exactly when there is one,
    // since the test macro evaluates its message on failure alone.
    EXPECT_FALSE(outcome.error) << *outcome.error;
    return outcome.trace;
}

// Without a player the level-complete screen stays and a mission makes one
// ad request however many waves are cleared; the player presses Next after
// each, and each Next brings the next interstitial.
TEST(BalanceLabTest, ThePlayerPressesNextAfterEveryClearedWave) {
    // The run has to be long enough for three cleared waves. Next presses and appearances of the
    // level-complete screen must match exactly, while interstitials may exceed them because other
    // moments can show one too.
    const std::vector<std::string> trace = fighter_trace("", 150);
    const std::size_t next = count_lines(trace, {R"("event":"player.decision")", R"("press":"/Canvas/LevelComplete/Next")"});
    const std::size_t cleared = count_lines(trace, {R"("event":"active")", R"("path":"/Canvas/LevelComplete")", R"("value":true)"});
    EXPECT_GE(next, 3u);
    EXPECT_EQ(next, cleared);
    EXPECT_GE(count_lines(trace, {R"("call":"interstitial.show")", R"("shown":true)"}), next);
    EXPECT_EQ(count_lines(trace, {R"("event":"log")", R"("level":"error")"}), 0u);
}

// Counts each died event in 90 seconds of fighting, without looking at who died. The aim is a YAML
// map put into the profile as it stands.
std::size_t kills_with_aim(const std::string& aim) {
    return count_lines(fighter_trace("continue_chance: 0\naim: " + aim + "\n", 90), {R"("event":"died")"});
}

// The profile's aim is the autopilot's in the mission: a slow, sloppy
// player kills fewer in the same time than a quick, exact one.
TEST(BalanceLabTest, TheProfilesAimIsTheOneTheAutopilotFightsWith) {
    const std::size_t sharp = kills_with_aim("{ reaction_time: 0, aim_error: 0 }");
    const std::size_t sloppy = kills_with_aim("{ reaction_time: 2, aim_error: 25 }");
    // The floor keeps the comparison from passing on a handful of kills. With 6 sharp kills the
    // sloppy player may have at most 2, since 3 * 2 is not below 6.
    EXPECT_GT(sharp, 5u);
    EXPECT_LT(sloppy * 2, sharp) << sloppy << " kills against " << sharp;
}

// The player acts through the run's input alone (presses, and its aim as
// calls) and its profile's ad networks are part of the set-up, so a
// recording of its session replays without it.
TEST(BalanceLabTest, ARecordedPlayerSessionReplaysIdentically) {
    const fs::path dir = temp_dir("replay");
    // The profile is named by its absolute path because the scenario lies in a temporary folder,
    // away from the players.
    std::ofstream(dir / "s.yaml") << "player: " << (project / "players/casual.yaml").string()
                                  << "\nseconds: 100\nseed: 3\n";
    const auto run = testing_support::run_outrider(
        {"run", "--scenario", (dir / "s.yaml").string(), "--format", "jsonl", "--record", (dir / "s.rec").string()});
    ASSERT_EQ(run.code, 0) << run.err;
    // Checked before the replay: without an aim call in the trace, an identical replay would say
    // nothing about the aim.
    ASSERT_NE(run.out.find(R"("call","target":"FpsPlayer.set_autopilot_aim_error")"), std::string::npos)
        << "the session never reached a mission, so its aim is not checked";
    // Only the recording is passed, neither the scenario nor the profile.
    const auto replay = testing_support::run_outrider({"replay", (dir / "s.rec").string()});
    EXPECT_EQ(replay.code, 0) << replay.out << replay.err;
    EXPECT_NE(replay.out.find("identical"), std::string::npos) << replay.out;
    fs::remove_all(dir);
}

// Runs the shipped guard rail scenario against another content folder and returns its checks. The
// scenario is changed in memory only.
std::vector<CheckResult> guard_rails_on(const fs::path& content) {
    std::ifstream in(project / "tests/scenarios/economy_guard_rails.yaml");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The text is read below as if it lay beside the content, where the relative player paths
    // would lead nowhere, so they are made absolute first.
    text = std::regex_replace(text, std::regex("player: players/"), "player: " + (project / "players").string() + "/");
    text += "content: " + content.string() + "\n";
    const Scenario scenario = read_scenario_text(text, content.parent_path() / "guard.yaml");
    engine::ClassRegistry classes;
    register_game_classes(classes);
    const ScenarioOutcome outcome = run_scenario(scenario, classes);
    // An ASSERT would not compile here, because it returns without a value from a function that
    // has to return one.
    EXPECT_FALSE(outcome.error);
    return outcome.checks;
}

TEST(BalanceLabTest, AGuardRailFailsWhenTheBestWeaponCostsTenTimesAsMuch) {
    const fs::path dir = temp_dir("tenfold");
    fs::copy(OUTRIDER_CONTENT_DIR, dir / "content", fs::copy_options::recursive);
    // The untouched copy has to pass every check first, so that a failure after the edit can only
    // come from the price.
    for (const CheckResult& check : guard_rails_on(dir / "content")) EXPECT_TRUE(check.passed) << check.description << ": " << check.detail;

    const fs::path armory = dir / "content/scenes/Inventory.yaml";
    std::ifstream in(armory);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const std::string prices = "prices: [0, 1000, 1500, 2500, 3000, 4000, 5000, 6000]";
    // Stops the test when the price list in the content has changed, since the replacement below
    // would otherwise throw on a position that does not exist. Whoever edits the prices has to
    // update both strings.
    ASSERT_NE(text.find(prices), std::string::npos);
    text.replace(text.find(prices), prices.size(), "prices: [0, 1000, 1500, 2500, 3000, 4000, 5000, 60000]");
    std::ofstream(armory, std::ios::trunc) << text;
    std::vector<std::string> failed;
    for (const CheckResult& check : guard_rails_on(dir / "content"))
        if (!check.passed) failed.push_back(check.description);
    // Compares the whole list of failures: this guard rail has to fail and all the others still
    // have to pass.
    EXPECT_EQ(failed, std::vector<std::string>{"metric best_weapon_affordable over mean between 0.5 and 1"});
    fs::remove_all(dir);
}

// A link where a report goes is replaced, not written through, and a
// profile's name that holds a comma or a quote stays one field of the CSV.
TEST(BalanceLabTest, TheReportsFilesReplaceWhatIsInTheirPlaceAndQuoteTheirFields) {
    const fs::path dir = temp_dir("files");
    std::ofstream(dir / "keep.txt") << "mine";
    fs::create_directories(dir / "out");
    // The link stands where the report will go and points at a file with known text. Writing
    // through it would change keep.txt, which the checks after the run would notice.
    fs::create_symlink(dir / "keep.txt", dir / "out/report.json");
    const auto run = testing_support::run_outrider({"balance", (project / "players/casual.yaml").string(), "--seeds",
                                                    "1", "--minutes", "0.1", "--out", (dir / "out").string()});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_FALSE(fs::is_symlink(dir / "out/report.json"));
    std::ifstream kept(dir / "keep.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "mine");
    EXPECT_EQ(read_report(dir / "out/report.json").sessions.size(), 1u);
    // No partial file may remain beside the finished report.
    EXPECT_FALSE(fs::exists(dir / "out/report.json.partial"));
    fs::remove_all(dir);

    // A run built by hand, with one session whose profile name holds both a comma and quotes. In
    // the CSV the name is quoted and its inner quotes doubled, then come the seed 7 and the
    // length, where 60000 ms is 1 minute. The leading line break in the expected text ties the
    // match to the start of a row.
    BalanceRun odd;
    odd.profiles = {"my, \"odd\" one"};
    odd.seeds = {7};
    odd.sessions.push_back({});
    odd.sessions.back().profile = odd.profiles.front();
    odd.sessions.back().seed = 7;
    odd.sessions.back().length_ms = 60000;
    const std::string csv = sessions_csv(odd);
    EXPECT_NE(csv.find("\n\"my, \"\"odd\"\" one\",7,1,"), std::string::npos) << csv;
}

TEST(BalanceLabTest, BadArgumentsAndProfilesAreOneLineAndPlayNothing) {
    const fs::path dir = temp_dir("arguments");
    // Two profiles that can be read but not played: one names a scene outside the build list, the
    // other an ad placement that does not exist.
    std::ofstream(dir / "lost.yaml") << "missions: [Atlantis]\n";
    std::ofstream(dir / "deaf.yaml") << "ads: [video.nope=ready]\n";
    const std::string casual = (project / "players/casual.yaml").string(), out = (dir / "out").string();
    const struct {
        std::vector<std::string> args;
        int code;
        const char* message;
    } cases[] = {
        {{"balance", casual}, 2, "--out FOLDER is required"},
        {{"balance", "--out", out}, 2, "name at least one player profile"},
        {{"balance", casual, "--sessions", "3", "--seeds", "1-3", "--out", out}, 2, "give --sessions or --seeds, not both"},
        {{"balance", casual, "--seeds", "3-1", "--out", out}, 2, "--seeds expects seeds"},
        {{"balance", casual, "--shard", "5/4", "--out", out}, 2, "--shard expects K/N with 1 <= K <= N, got '5/4'"},
        {{"balance", casual, "--shard", "0/4", "--out", out}, 2, "--shard expects K/N"},
        {{"balance", casual, casual, "--out", out}, 1, "a second profile named casual"},
        {{"balance", (dir / "lost.yaml").string(), "--out", out}, 1, "player profile lost: scene 'Atlantis' is not in the build list"},
        {{"balance", (dir / "deaf.yaml").string(), "--sessions", "1", "--minutes", "0.1", "--out", out}, 1,
         "player profile deaf: video.nope: unknown placement 'nope'"},
        {{"balance", casual, (project / "players/grinder.yaml").string(), "--out", out}, 2,
         "the profiles' session lengths differ"},
    };
    // The output folder is shared by the cases and must never appear, so a refusal has to come
    // before anything is written. Counting line breaks proves that the error is a single line.
    for (const auto& c : cases) {
        const auto run = testing_support::run_outrider(c.args);
        EXPECT_EQ(run.code, c.code) << c.message << ": " << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_FALSE(fs::exists(dir / "out")) << c.message;
    }
    fs::remove_all(dir);
}

// Builds shard `index` of `count` without playing anything, dealing three seeds out in turn: shard
// 1 of 2 gets seeds 1 and 3, shard 2 of 2 gets seed 2. The index starts at 1, and the count must
// be at least 1 or the loop would never advance.
BalanceRun shard(int index, int count) {
    BalanceRun run;
    run.profiles = {"casual"};
    run.seeds = {1, 2, 3};
    run.minutes = 1;
    run.shard = index;
    run.shards = count;
    for (std::size_t i = static_cast<std::size_t>(index - 1); i < 3; i += static_cast<std::size_t>(count)) {
        SessionResult s;
        s.profile = "casual";
        s.seed = run.seeds[i];
        run.sessions.push_back(s);
    }
    return run;
}

TEST(BalanceLabTest, AReportThatIsNotOneOfOursIsRefusedNamingTheFile) {
    BalanceRun good = shard(1, 2);
    // One weapon in the catalogue and one entry for it in each session make the report consistent;
    // the last case below breaks exactly that.
    good.catalogue.weapons = {{"Sidearm", 0}};
    for (SessionResult& s : good.sessions) s.weapons = {{0, 0}};
    const std::string json = report_json(good);
    const fs::path dir = temp_dir("reports");
    // Replaces the first occurrence in a copy of the good report, so each case differs from it in
    // one place. The searched text has to match the layout of the JSON down to spaces and line
    // breaks, and a miss fails the test instead of silently handing back the good report.
    const auto changed = [&](const std::string& from, const std::string& to) {
        std::string text = json;
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return text;
    };
    const struct {
        std::string text;
        const char* message;
    } cases[] = {
        {"not json", "is not a report of outrider balance"},
        {changed("outrider balance report 1", "something else"), "is not a report of outrider balance"},
        {changed("\"minutes\"", "\"hours\""), "is not a report of outrider balance"},
        {changed("\"index\": 1", "\"index\": 3"), "its shard 3/2 is none"},
        {changed("\"weapons\": [\n    [", "\"weapons\": [], \"x\": [\n    ["), "does not list every item"},
    };
    // The unchanged report must be readable, or the refusals below would prove nothing. Its 2
    // sessions are seeds 1 and 3 of shard 1 of 2.
    std::ofstream(dir / "good.json") << json;
    ASSERT_EQ(read_report(dir / "good.json").sessions.size(), 2u);
    for (const auto& c : cases) {
        std::ofstream(dir / "report.json", std::ios::trunc) << c.text;
        try {
            read_report(dir / "report.json");
            // Reached only when the reading did not throw.
            ADD_FAILURE() << "read: " << c.message;
        } catch (const std::runtime_error& error) {
            const std::string message = error.what();
            // Searching backwards from position 0 can match only at the very start, so this
            // demands that the message begins with the file's path.
            EXPECT_EQ(message.rfind((dir / "report.json").string() + ": ", 0), 0u) << message;
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
        }
    }
    fs::remove_all(dir);
}

TEST(BalanceLabTest, MergePutsShardsInSessionOrderAndRefusesAnIncompleteSet) {
    // The shards are given in reverse and hold seeds 2 and 1, 3, so neither the order of the
    // arguments nor joining them end to end would give 1, 2, 3. A merged run has 0 shards, which
    // sets it apart from a part of one.
    const BalanceRun merged = merge_shards({shard(2, 2), shard(1, 2)});
    ASSERT_EQ(merged.sessions.size(), 3u);
    EXPECT_EQ(merged.sessions[0].seed, 1u);
    EXPECT_EQ(merged.sessions[1].seed, 2u);
    EXPECT_EQ(merged.sessions[2].seed, 3u);
    EXPECT_EQ(merged.shards, 0);

    // Differs from a fitting second shard in its minutes alone, which is enough to make it part of
    // another run. In the last case below it is the number of shards that disagrees.
    BalanceRun other = shard(2, 2);
    other.minutes = 2;
    const struct {
        std::vector<BalanceRun> shards;
        const char* message;
    } cases[] = {
        {{shard(1, 2)}, "shard 2/2 is missing"},
        {{shard(1, 2), shard(1, 2)}, "shard 1/2 is given twice"},
        {{shard(1, 2), other}, "shard 2/2 is of another run"},
        {{shard(1, 3), shard(2, 2)}, "is of another run"},
    };
    for (const auto& c : cases) {
        try {
            merge_shards(c.shards);
            ADD_FAILURE() << "merged: " << c.message;
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

}  // namespace
