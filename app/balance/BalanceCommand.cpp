/*
 * Plays many simulated game sessions on a pool of threads and writes the results as a JSON, an
 * HTML and a CSV report. Profiles and content are checked before any thread starts; the sessions
 * are then numbered, cut down to this shard's share and handed out through an atomic counter. Each
 * result lands in its own slot of run.sessions, so the order in the report does not depend on the
 * threads. The first failure stops the pool and no report is written. Reports of separate shards
 * can be merged afterwards into one.
 */
#include "app/balance/BalanceCommand.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <thread>

#include "app/Cli.h"
#include "app/GameClasses.h"
#include "app/balance/BalanceReport.h"
#include "app/balance/PlayerModel.h"
#include "app/balance/ReportPage.h"
#include "app/balance/Session.h"
#include "engine/binding/ClassRegistry.h"
#include "engine/binding/ContentError.h"
#include "engine/content/ContentLibrary.h"

namespace {

// Written beside and renamed over, so that a report is never half written
// and a link in its place is replaced rather than written through.
void write_file(const std::filesystem::path& file, const std::string& bytes) {
    // The partial file lies in the same folder, which keeps the rename within one file system:
    // report.json is first written as report.json.partial.
    std::filesystem::path partial = file;
    partial += ".partial";
    std::ofstream stream(partial, std::ios::binary | std::ios::trunc);
    stream << bytes;
    // Closed before the check, because a failure to write out the last buffered bytes shows in the
    // stream's state only then.
    stream.close();
    std::error_code error;
    if (stream) std::filesystem::rename(partial, file, error);
    if (!stream || error) {
        std::filesystem::remove(partial, error);
        throw std::runtime_error(file.string() + ": cannot be written");
    }
}

void write_report(const BalanceRun& run, const std::filesystem::path& folder) {
    std::error_code error;
    // A folder that already exists is not an error; the reports in it are replaced.
    std::filesystem::create_directories(folder, error);
    if (error) throw std::runtime_error(folder.string() + ": cannot be made: " + error.message());
    const std::string json = report_json(run);
    write_file(folder / "report.json", json);
    // The page is built from the same JSON text as report.json, so the two cannot disagree.
    write_file(folder / "report.html", report_html(json));
    write_file(folder / "sessions.csv", sessions_csv(run));
}

// "[#########-----------] 412/1000 sessions  31.5/s  19 s left", redrawn in place.
class ProgressBar {
public:
    // Whether to draw depends on the process's standard error being a terminal, whichever stream
    // `err` is.
    ProgressBar(std::ostream& err, std::size_t total)
        : err_(err), total_(total), shown_(isatty(STDERR_FILENO) == 1), start_(std::chrono::steady_clock::now()) {}

    void show(std::size_t done) {
        if (!shown_) return;
        constexpr int cells = 30;
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0.0;
        // Integer division rounds down: 412 of 1000 gives 30 * 412 / 1000 = 12 filled cells and 18
        // dashes. With no sessions at all the bar is full, which avoids dividing by zero.
        const int filled = total_ == 0 ? cells : static_cast<int>(cells * done / total_);
        char line[160];
        // The carriage return redraws the same line, so finish() has to end it before other text
        // goes out. The time left is dropped while the rate is zero.
        std::snprintf(line, sizeof line, "\r[%s%s] %zu/%zu sessions  %.1f/s  %s", std::string(filled, '#').c_str(),
                      std::string(cells - filled, '-').c_str(), done, total_, rate,
                      rate > 0 ? (std::to_string(static_cast<long>((total_ - done) / rate)) + " s left  ").c_str()
                               : "");
        err_ << line << std::flush;
    }
    void finish() {
        if (shown_) err_ << '\n';
    }

private:
    std::ostream& err_;
    std::size_t total_;
    bool shown_;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace

// "3/8" gives {3, 8}. Shards count from 1, so "0/8" and "9/8" are refused, as are "3/" with its
// empty part and "1/2/3", whose second part is not wholly a number.
std::optional<std::pair<int, int>> parse_shard(const std::string& text) {
    const auto slash = text.find('/');
    if (slash == std::string::npos) return std::nullopt;
    int k = 0, n = 0;
    const auto read = [](std::string_view part, int& into) {
        const auto result = std::from_chars(part.data(), part.data() + part.size(), into);
        return !part.empty() && result.ec == std::errc{} && result.ptr == part.data() + part.size();
    };
    if (!read(std::string_view(text).substr(0, slash), k) || !read(std::string_view(text).substr(slash + 1), n) ||
        n < 1 || n > 1'000'000 || k < 1 || k > n)
        return std::nullopt;
    return std::pair{k, n};
}

int balance_command(const BalanceOptions& options, std::ostream& out, std::ostream& err) {
    engine::ClassRegistry classes;
    register_game_classes(classes);
    std::vector<PlayerProfile> profiles;
    BalanceRun run;
    try {
        for (const auto& file : options.profiles) {
            profiles.push_back(read_player_profile(file));
            // Compares the new profile with those read before it, skipping itself by address, so
            // that every name in the report stands for one profile.
            for (const PlayerProfile& known : profiles)
                if (&known != &profiles.back() && known.name == profiles.back().name)
                    throw engine::ContentError(file.string() + ": a second profile named " + known.name);
            run.profiles.push_back(profiles.back().name);
        }
        // This library serves the profile checks and the catalogue; the worker threads each load
        // their own.
        engine::ContentLibrary content(options.content, classes);
        for (const PlayerProfile& profile : profiles)
            if (auto problem = PlayerModel::problem(profile, content)) throw engine::ContentError(*problem);
        run.catalogue = read_item_catalogue(content);
    } catch (const engine::ContentError& error) {
        err << "outrider balance: " << error.what() << '\n';
        return exit_failure;
    }
    if (options.minutes) {
        run.minutes = *options.minutes;
    } else {
        // Without --minutes the profiles must agree on a length, since the run has a single one.
        // front() needs at least one profile.
        run.minutes = profiles.front().session_minutes;
        for (const PlayerProfile& profile : profiles)
            if (profile.session_minutes != run.minutes)
                return bad_arguments(err, "balance",
                                     "the profiles' session lengths differ: give the sessions' length with --minutes");
    }
    if (!options.seeds.empty()) {
        run.seeds = options.seeds;
    } else {
        // Without listed seeds the sessions use seeds 1, 2, 3 and so on, up to 100 by default.
        for (std::uint32_t seed = 1; seed <= options.sessions.value_or(100); ++seed) run.seeds.push_back(seed);
    }
    run.shard = options.shard;
    run.shards = options.shards;

    // Session i plays profile i / seeds on seed i % seeds; shard K of N has every i with i % N == K - 1.
    std::vector<std::size_t> mine;
    // Two profiles on three seeds make 6 sessions: number 4 is the second profile on the second
    // seed, and shard 2 of 4 plays numbers 1 and 5. A shard count of 0 plays them all.
    const std::size_t total = profiles.size() * run.seeds.size();
    for (std::size_t i = 0; i < total; ++i)
        if (run.shards == 0 || static_cast<int>(i % static_cast<std::size_t>(run.shards)) == run.shard - 1)
            mine.push_back(i);
    // Sized before the threads start and not resized while they run, so each worker can fill its
    // own slot without a lock.
    run.sessions.resize(mine.size());

    std::atomic<std::size_t> next{0}, done{0};
    // Guards `failure` while the threads run; once they are joined it is read without the lock.
    std::mutex failure_lock;
    std::optional<std::string> failure;
    const auto work = [&] {
        try {
            engine::ContentLibrary content(options.content, classes);
            // The atomic increment gives each index to one worker, whatever the timing.
            for (std::size_t at = next++; at < mine.size(); at = next++) {
                {
                    const std::lock_guard lock(failure_lock);
                    // After a failure elsewhere a worker finishes its current session but starts
                    // no other.
                    if (failure) return;
                }
                const std::size_t i = mine[at];
                SessionSetup setup;
                setup.content = &content;
                setup.catalogue = &run.catalogue;
                setup.profile = &profiles[i / run.seeds.size()];
                setup.seed = run.seeds[i % run.seeds.size()];
                setup.minutes = run.minutes;
                run.sessions[at] = run_session(setup);
                ++done;
            }
        } catch (const std::exception& error) {
            // Caught inside the thread, as an exception leaving it would end the process. The
            // first message is kept and later ones are dropped.
            const std::lock_guard lock(failure_lock);
            if (!failure) failure = error.what();
        }
    };
    // No more threads than sessions, and at least one, as hardware_concurrency may return 0. With
    // 8 reported cores, jobs 0 and 3 sessions, 3 threads start.
    const unsigned threads = std::max(
        1u, std::min<unsigned>(options.jobs == 0 ? std::thread::hardware_concurrency() : options.jobs,
                               static_cast<unsigned>(std::max<std::size_t>(1, mine.size()))));
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(work);
    ProgressBar bar(err, mine.size());
    // The failure check is needed to leave this loop: after a failed session `done` can no longer
    // reach the full count.
    while (done < mine.size()) {
        {
            const std::lock_guard lock(failure_lock);
            if (failure) break;
        }
        bar.show(done);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    // Joined on success and failure alike, since destroying a running thread would end the process
    // and the workers use this function's locals.
    for (std::thread& thread : pool) thread.join();
    // Drawn once more because the loop may leave before showing the final count.
    bar.show(done);
    bar.finish();
    if (failure) {
        err << "outrider balance: " << *failure << '\n';
        return exit_failure;
    }
    try {
        write_report(run, options.out);
    } catch (const std::exception& error) {
        err << "outrider balance: " << error.what() << '\n';
        return exit_failure;
    }
    out << run.sessions.size() << " sessions written to " << options.out.string() << '\n';
    return exit_ok;
}

int balance_merge(const std::vector<std::filesystem::path>& folders, const std::filesystem::path& out_folder,
                  std::ostream& out, std::ostream& err) {
    try {
        std::vector<BalanceRun> shards;
        // Every shard is read and merged before anything is written, so an unreadable report
        // leaves the output folder untouched.
        for (const auto& folder : folders) shards.push_back(read_report(folder / "report.json"));
        const BalanceRun merged = merge_shards(std::move(shards));
        write_report(merged, out_folder);
        out << merged.sessions.size() << " sessions of " << folders.size() << " shards written to "
            << out_folder.string() << '\n';
        return exit_ok;
    } catch (const std::exception& error) {
        err << "outrider balance merge: " << error.what() << '\n';
        return exit_failure;
    }
}
