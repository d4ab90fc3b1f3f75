// Whole sessions of the balance lab: game seconds per wall second of a
// player playing a mission session and a highway session on one core,
// against the same scene's bare frames (the autopilot alone, no player, no
// counting); the report's own work for 1 000 sessions; and 1 000
// five-minute sessions of the casual profile on all cores, as
// `outrider balance` plays them.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <thread>

#include "app/Cli.h"
#include "app/GameClasses.h"
#include "app/balance/BalanceReport.h"
#include "app/balance/ReportPage.h"
#include "app/balance/Session.h"
#include "engine/binding/ClassRegistry.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Time.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/RuntimeOptions.h"

namespace {

// Simulated time, not wall time. PlayerSession passes it on as 120 / 60 = 2 minutes and BareScene
// steps frames until the game clock reaches it, so both rates count the same 120 seconds per
// iteration and can be compared.
constexpr double session_seconds = 120;
// A sibling of the content folder: /a/content gives /a/players. With a trailing slash, parent_path
// would only strip the slash and the result would lie inside the content folder.
const std::filesystem::path players = std::filesystem::path(OUTRIDER_CONTENT_DIR).parent_path() / "players";

// The two cases differ only in name and vehicle_share, 0 or 1; both scene lists are filled either
// way. The 60-minute limits lie far above the 2 minutes a session here lasts.
PlayerProfile profile_for(bool highway) {
    PlayerProfile profile;
    profile.name = highway ? "driver" : "fighter";
    profile.vehicle_share = highway ? 1 : 0;
    profile.missions = {"ShantyTown"};
    profile.highways = {"Town_Highway"};
    profile.mission_minutes = profile.drive_minutes = 60;
    return profile;
}

// Registering classes and loading content and catalogue happen before the loop, so they are not
// timed. The setup holds plain pointers to these locals, which must therefore outlive every
// run_session call.
void PlayerSession(benchmark::State& state) {
    const bool highway = state.range(0) == 1;
    engine::ClassRegistry classes;
    register_game_classes(classes);
    const engine::ContentLibrary content(OUTRIDER_CONTENT_DIR, classes);
    const ItemCatalogue catalogue = read_item_catalogue(content);
    const PlayerProfile profile = profile_for(highway);
    std::uint32_t seed = 1;
    for (auto _ : state) {
        SessionSetup setup;
        setup.content = &content;
        setup.catalogue = &catalogue;
        setup.profile = &profile;
        // A new seed per iteration spreads the measurement over different sessions; BareScene
        // counts up from 1 in the same way.
        setup.seed = seed++;
        setup.minutes = session_seconds / 60;
        benchmark::DoNotOptimize(run_session(setup));
    }
    state.SetLabel(highway ? "highway session" : "mission session");
    // kIsRate divides the total by the measured time: 10 iterations in 4 seconds give 120 * 10 / 4
    // = 300 game seconds per second.
    state.counters["game_s_per_wall_s"] =
        benchmark::Counter(session_seconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(PlayerSession)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2);

// The scene the session mostly plays, from its first frame, with the autopilot alone.
void BareScene(benchmark::State& state) {
    const bool highway = state.range(0) == 1;
    engine::ClassRegistry classes;
    register_game_classes(classes);
    const engine::ContentLibrary content(OUTRIDER_CONTENT_DIR, classes);
    std::uint32_t seed = 1;
    for (auto _ : state) {
        engine::RuntimeOptions options;
        options.seed = seed++;
        options.autopilot = true;
        options.clock_start = 0;
        options.target_frame_rate = 60;
        // Built anew for each iteration, so construction, boot and teardown are timed along with
        // the frames.
        engine::Runtime runtime(content, options);
        runtime.boot(highway ? "Town_Highway" : "ShantyTown");
        while (runtime.time().unscaled_time() < session_seconds) runtime.step_frame();
    }
    state.SetLabel(highway ? "Town_Highway" : "ShantyTown");
    state.counters["game_s_per_wall_s"] =
        benchmark::Counter(session_seconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BareScene)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2);

// Aggregating and writing the three files for 1 000 five-minute sessions
// (sixteen played ones, repeated under other seeds).
void ReportWork(benchmark::State& state) {
    // Everything up to the timed loop is preparation: sixteen sessions are really played, then
    // copied until there are 1000.
    engine::ClassRegistry classes;
    register_game_classes(classes);
    const engine::ContentLibrary content(OUTRIDER_CONTENT_DIR, classes);
    const PlayerProfile profile = read_player_profile(players / "casual.yaml");
    BalanceRun run;
    run.profiles = {profile.name};
    run.minutes = 5;
    run.catalogue = read_item_catalogue(content);
    std::vector<SessionResult> played;
    for (std::uint32_t seed = 1; seed <= 16; ++seed) {
        SessionSetup setup;
        setup.content = &content;
        // Points into the run itself, so the catalogue has to be read before the first session is
        // played.
        setup.catalogue = &run.catalogue;
        setup.profile = &profile;
        setup.seed = seed;
        setup.minutes = 5;
        played.push_back(run_session(setup));
    }
    for (std::uint32_t seed = 1; seed <= 1000; ++seed) {
        run.seeds.push_back(seed);
        // Seed 17 takes index 16 % 16 = 0, the session played with seed 1. As 1000 = 62 * 16 + 8,
        // the first eight sessions appear 63 times and the others 62.
        run.sessions.push_back(played[(seed - 1) % played.size()]);
        // The copy still carries the seed it was played with; this makes it agree with the entry
        // just added to the seeds.
        run.sessions.back().seed = seed;
    }
    for (auto _ : state) {
        const std::string json = report_json(run);
        // The page is made from the JSON text, the CSV directly from the run, so the JSON has to
        // come first.
        benchmark::DoNotOptimize(report_html(json));
        benchmark::DoNotOptimize(sessions_csv(run));
    }
    state.SetLabel("1000 sessions");
}
BENCHMARK(ReportWork)->Unit(benchmark::kMillisecond)->MinTime(2);

void ThousandFiveMinuteSessions(benchmark::State& state) {
    // The process id keeps the output of benchmark processes running at the same time apart.
    const std::filesystem::path out =
        std::filesystem::temp_directory_path() / ("outrider-session-bench-" + std::to_string(::getpid()));
    for (auto _ : state) {
        // Named strings, because argv keeps only their character pointers and those must stay
        // valid until run_cli returns.
        const std::string profile = (players / "casual.yaml").string(), folder = out.string();
        const char* const argv[] = {"outrider", "balance", profile.c_str(), "--sessions", "1000",
                                    "--minutes", "5", "--out", folder.c_str()};
        std::ostringstream printed, errors;
        if (run_cli(static_cast<int>(std::size(argv)), argv, printed, errors) != 0) state.SkipWithError(errors.str().c_str());
    }
    // Runs after the loop has ended, so the clean-up is not timed.
    std::filesystem::remove_all(out);
    state.SetLabel(std::to_string(std::thread::hardware_concurrency()) + " cores");
    // The 1000 repeats the --sessions argument above; change both together.
    state.counters["sessions_per_s"] =
        benchmark::Counter(1000.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// Wall time, because the main thread's CPU time would leave out work done on other threads. One
// iteration is already 1000 sessions.
BENCHMARK(ThousandFiveMinuteSessions)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
