/*
 * Runs scenarios over seeds on several threads, then reports each check as text and, when asked,
 * as JUnit XML. The work goes in stages: read the files, lay out a flat list of jobs, let the
 * threads fill in the outcomes, join them, and fold the outcomes into one Line per check. The
 * threads share the job list, which no longer grows once they start, and an atomic counter gives
 * each index to one thread, so the outcomes need no lock. Reporting starts after the join and
 * follows the order of files and jobs, whichever run finished first.
 */
#include "app/scenario/TestCommand.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <mutex>
#include <cstdio>
#include <fstream>
#include <map>
#include <thread>

#include "app/Cli.h"
#include "app/GameClasses.h"
#include "app/Interruption.h"
#include "app/scenario/GoldenTrace.h"
#include "app/scenario/JunitReport.h"
#include "app/scenario/NumberText.h"
#include "app/scenario/ScenarioCheck.h"
#include "app/scenario/ScenarioRun.h"
#include "engine/binding/ClassRegistry.h"
#include "engine/binding/ContentError.h"

namespace {

// A sweep wider than this is a typing mistake rather than a plan.
constexpr std::uint64_t most_seeds = 1'000'000;
// The failing seeds whose detail one line gives before it sums up the rest.
constexpr std::size_t seeds_shown = 1;

// One run of one scenario with one seed. `scenario` indexes the scenarios as well as
// options.files, and `outcome` is empty until a worker has run the job.
struct Job {
    std::size_t scenario = 0;
    std::uint32_t seed = 0;
    bool golden = false;  // the run whose trace is compared with the golden one
    // Run on the scenario's own seed for its golden trace alone, as the
    // seeds asked for do not hold it.
    bool golden_only = false;
    ScenarioOutcome outcome;
};

std::string place_text(const Scenario& scenario, const ScenarioPlace& place) {
    std::string text = scenario.file.string();
    // A check that belongs to no line of the file, such as the golden trace, gets the file name
    // alone.
    if (place.line > 0) text += ":" + std::to_string(place.line);
    return text;
}

// One line of the report: a check over every seed it ran with.
struct Line {
    ScenarioPlace place;
    std::string description;
    std::size_t passed = 0;
    std::vector<std::pair<std::uint32_t, std::string>> failures;  // seed, what happened
    std::string detail;                                           // of the only run, when there is one
    Measure measure = Measure::none;
    // Joined from run after run without their seeds, since the spread needs just the values. One
    // run may add several gaps, so the size can exceed the number of runs.
    std::vector<double> numbers;                // what every run measured
    std::map<std::string, std::size_t> values;  // a preference's final values, and on how many seeds
};

// "0.25 s", "3"
std::string number_text(double value, Measure measure) {
    return measure == Measure::gap ? seconds_text(value) + " s" : shortest_text(value);
}

// The spread of what a check measured over the seeds of a sweep:
// "gaps min 0.25 s, median 0.3 s, 90th percentile 0.4 s, max 0.5 s".
std::string spread(const Line& line) {
    // Counts the runs that ended with a value, to compare with how many of them gave a number.
    std::size_t valued = 0;
    for (const auto& [value, seeds] : line.values) valued += seeds;
    // A preference that was an int on every such run has as many numbers as values and gets the
    // numeric spread below. With "10" on two seeds and "none" on one there are 2 numbers for 3
    // values, so the values are listed instead.
    if (line.measure == Measure::value && line.numbers.size() < valued) {
        // Texts, or ints and texts: each value with the seeds it ended with, the commonest first.
        constexpr std::size_t listed = 10;
        std::vector<std::pair<std::string, std::size_t>> values(line.values.begin(), line.values.end());
        // The pairs come from a map in order of their text, and the stable sort keeps that order
        // among equally common values, so the report is the same each time.
        std::stable_sort(values.begin(), values.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
        std::string text = "final values";
        for (std::size_t i = 0; i < values.size() && i < listed; ++i)
            text += std::string(i == 0 ? " " : ", ") + values[i].first + " on " + std::to_string(values[i].second) +
                    (values[i].second == 1 ? " seed" : " seeds");
        if (values.size() > listed) text += " and " + std::to_string(values.size() - listed) + " more";
        return text;
    }
    if (line.numbers.empty()) return "";
    std::vector<double> sorted = line.numbers;
    std::sort(sorted.begin(), sorted.end());
    // The nearest rank: the smallest value with at least that share of the values at or below it.
    const auto rank = [&](double share) {
        // With 5 values the median is rank ceil(2.5) = 3 and the 90th percentile rank ceil(4.5) =
        // 5, the largest. With 4 values the median is the second one, not a mean of the middle
        // two, so the result is always a value that was measured.
        const auto index = static_cast<std::size_t>(std::ceil(share * static_cast<double>(sorted.size())));
        // Ranks count from 1 and indexes from 0; the lower limit of 1 keeps the subtraction from
        // wrapping below zero.
        return number_text(sorted[std::max<std::size_t>(index, 1) - 1], line.measure);
    };
    const char* what = line.measure == Measure::gap ? "gaps" : line.measure == Measure::count ? "counts" : "final values";
    return std::string(what) + " min " + number_text(sorted.front(), line.measure) + ", median " + rank(0.5) +
           ", 90th percentile " + rank(0.9) + ", max " + number_text(sorted.back(), line.measure);
}

// "4, 5, 9" and "… and 12 more" past the first fifty.
std::string seed_list(const std::vector<std::pair<std::uint32_t, std::string>>& failures) {
    constexpr std::size_t listed = 50;
    std::string text;
    for (std::size_t i = 0; i < failures.size() && i < listed; ++i)
        text += (text.empty() ? "" : ", ") + std::to_string(failures[i].first);
    if (failures.size() > listed) text += " and " + std::to_string(failures.size() - listed) + " more";
    return text;
}

// One line on a terminal while a sweep runs, rewritten in place: runs done of
// the total, the time so far and an estimate of the rest.
class SweepProgress {
public:
    SweepProgress(std::ostream* out, std::size_t total)
        : out_(out), total_(total), start_(std::chrono::steady_clock::now()) {}

    void done_one() {
        if (out_ == nullptr) return;
        // Workers call this at the same time, so the lock covers the count as well as the writing,
        // and two lines cannot mix.
        const std::lock_guard lock(mutex_);
        ++done_;
        const auto now = std::chrono::steady_clock::now();
        // Short runs would otherwise flood the terminal, so the line is rewritten at most every
        // 200 ms. The last run gets past this test so that the final count is shown.
        if (done_ < total_ && now - shown_ < std::chrono::milliseconds(200)) return;
        shown_ = now;
        const double elapsed = std::chrono::duration<double>(now - start_).count();
        // Assumes the remaining runs take as long on average as those done: 20 of 50 runs in 10 s
        // is 0.5 s a run, so 15 s are left. done_ is at least 1 here, which keeps the division
        // valid.
        const double left = elapsed / static_cast<double>(done_) * static_cast<double>(total_ - done_);
        char line[160];
        // The carriage return goes back to the start of the line, and the escape sequence at the
        // end erases what a longer earlier text would leave behind.
        std::snprintf(line, sizeof line, "\r%zu of %zu runs, %.1f s elapsed, about %.1f s left\x1b[K", done_, total_,
                      elapsed, left);
        *out_ << line << std::flush;
    }
    // Clears the line, so that the report starts on a clean one.
    void finish() {
        // Reads done_ without the lock, so it must be called after the workers have been joined.
        if (out_ != nullptr && done_ > 0) *out_ << "\r\x1b[K" << std::flush;
    }

private:
    std::ostream* out_;
    std::size_t total_;
    std::size_t done_ = 0;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point shown_{};
    std::mutex mutex_;
};

}  // namespace

// Reads a list of seeds and inclusive ranges: "1-3,7" gives 1, 2, 3, 7. The order is kept and
// repeated seeds stay repeated. One bad part makes the whole text invalid, and so does an empty
// one, as in "1,,2", "5-" or an empty text.
std::optional<std::vector<std::uint32_t>> parse_seeds(const std::string& text) {
    std::vector<std::uint32_t> seeds;
    const auto number = [](std::string_view part) -> std::optional<std::uint32_t> {
        std::uint32_t value = 0;
        const auto result = std::from_chars(part.data(), part.data() + part.size(), value);
        if (part.empty() || result.ec != std::errc{} || result.ptr != part.data() + part.size()) return std::nullopt;
        return value;
    };
    std::string_view rest = text;
    while (true) {
        const auto comma = rest.find(',');
        const std::string_view part = rest.substr(0, comma);
        const auto dash = part.find('-');
        const auto first = number(part.substr(0, dash));
        const auto last = dash == std::string_view::npos ? first : number(part.substr(dash + 1));
        // A range holds last - first + 1 seeds, so comparing the plain difference with >= allows
        // exactly most_seeds in total. The test comes before the loop, so a huge range is refused
        // without filling memory.
        if (!first || !last || *last < *first || seeds.size() + (*last - *first) >= most_seeds) return std::nullopt;
        // The counter is 64 bits wide because a 32-bit one would wrap to 0 after 4294967295 and
        // never pass a `last` of that value.
        for (std::uint64_t seed = *first; seed <= *last; ++seed) seeds.push_back(static_cast<std::uint32_t>(seed));
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return seeds;
}

int test_scenarios(const TestOptions& options, std::ostream& out, std::ostream& err) {
    engine::ClassRegistry classes;
    register_game_classes(classes);

    std::size_t passed = 0, failed = 0;
    std::vector<std::optional<Scenario>> scenarios;
    std::vector<std::string> read_errors(options.files.size());
    for (std::size_t i = 0; i < options.files.size(); ++i) {
        try {
            scenarios.emplace_back(read_checked_scenario(options.files[i], classes));
        } catch (const engine::ContentError& error) {
            // An empty entry keeps scenarios, read_errors and options.files aligned by index. The
            // other files still run, and this error is reported in its place among them.
            scenarios.emplace_back();
            read_errors[i] = error.what();
        }
    }

    std::vector<Job> jobs;
    for (std::size_t i = 0; i < scenarios.size(); ++i) {
        if (!scenarios[i]) continue;
        const Scenario& scenario = *scenarios[i];
        if (options.seeds.empty()) {
            // Without seeds asked for, the scenario runs once on its own seed, which is also the
            // one its golden trace belongs to.
            jobs.push_back({i, scenario.seed, scenario.golden.has_value(), false, {}});
            continue;
        }
        for (const std::uint32_t seed : options.seeds)
            jobs.push_back({i, seed, scenario.golden && seed == scenario.seed, false, {}});
        // A golden trace holds for the scenario's own seed alone. With seeds 1-3 asked for and a
        // scenario seed of 7, a fourth job runs seed 7 just for that comparison.
        if (scenario.golden && std::find(options.seeds.begin(), options.seeds.end(), scenario.seed) == options.seeds.end())
            jobs.push_back({i, scenario.seed, true, true, {}});
    }

    std::atomic<std::size_t> next{0};
    // Kept apart from the progress count, which also includes runs that were cut short.
    std::atomic<std::size_t> finished{0};
    SweepProgress progress(options.progress ? &err : nullptr, jobs.size());
    // Must exist before the first run starts, as a run notices Ctrl-C or SIGTERM only while a
    // guard lives.
    const InterruptGuard interruption;
    const auto work = [&] {
        // Taking the index and advancing the counter is one atomic step, so no two threads get the
        // same job. After an interruption the threads take no further jobs.
        for (std::size_t index = next++; index < jobs.size() && !InterruptGuard::interrupted(); index = next++) {
            Job& job = jobs[index];
            ScenarioRunOptions run;
            run.seed = job.seed;
            // The trace is needed for the golden comparison alone, so other runs do not hold
            // theirs in memory until the report.
            run.keep_trace = job.golden;
            job.outcome = run_scenario(*scenarios[job.scenario], classes, run);
            if (!job.outcome.interrupted) ++finished;
            progress.done_one();
        }
    };
    // No more threads than jobs, and at least one: hardware_concurrency may return 0, and there
    // may be no jobs when no file could be read. With 3 jobs on 8 cores this gives 3 threads, two
    // in the pool and the calling one.
    const unsigned threads =
        std::max(1u, std::min<unsigned>(options.jobs == 0 ? std::thread::hardware_concurrency() : options.jobs,
                                        static_cast<unsigned>(jobs.size())));
    std::vector<std::thread> pool;
    for (unsigned i = 1; i < threads; ++i) pool.emplace_back(work);
    work();
    for (std::thread& thread : pool) thread.join();
    progress.finish();
    // A report of runs cut short would fail them for what they did not reach.
    if (InterruptGuard::interrupted()) {
        err << "outrider test: interrupted after " << finished << " of " << jobs.size() << " runs; nothing reported\n";
        return exit_interrupted;
    }

    JunitReport junit;
    for (std::size_t i = 0; i < scenarios.size(); ++i) {
        const std::string file = options.files[i].string();
        junit.begin_suite(file);
        if (!scenarios[i]) {
            std::size_t start = 0;
            const std::string& text = read_errors[i];
            // An error text may hold several lines, and each becomes a failure of its own. For
            // "a\nb" the passes start at 0 and 2, and the next start, 4, is past the size of 3.
            // Using <= lets even an empty text count as one failure, so an unreadable file cannot
            // pass.
            while (start <= text.size()) {
                const std::size_t end = std::min(text.find('\n', start), text.size());
                const std::string line = text.substr(start, end - start);
                out << "FAIL " << line << '\n';
                junit.add(file, line, false, line);
                ++failed;
                start = end + 1;
            }
            continue;
        }
        const Scenario& scenario = *scenarios[i];
        std::vector<Line> lines;
        std::size_t runs = 0;
        for (Job& job : jobs) {
            if (job.scenario != i) continue;
            if (job.golden_only) {
                // A scenario that cannot run is reported by the other runs.
                if (job.outcome.error) continue;
                // This seed was not asked for, so its expectations must not count; the golden
                // check added below becomes its only result.
                job.outcome.checks.clear();
            } else {
                ++runs;
            }
            if (job.outcome.error) {
                // Turned into a failed check, so that an error goes through the same counting and
                // reporting as any other failure. The golden trace is not compared or written in
                // this case.
                job.outcome.checks.insert(job.outcome.checks.begin(),
                                          CheckResult{{}, "the scenario", false, *job.outcome.error});
            } else if (job.golden) {
                CheckResult golden{{}, "golden trace " + scenario.golden->filename().string(), true, "identical"};
                if (options.update_golden) {
                    std::string problem;
                    golden.passed = write_golden(scenario.file.parent_path(), *scenario.golden, job.outcome.trace, problem);
                    golden.detail = golden.passed ? "written" : problem;
                } else if (auto difference = compare_golden(scenario.file.parent_path(), *scenario.golden, job.outcome.trace)) {
                    golden.passed = false;
                    golden.detail = *difference;
                }
                job.outcome.checks.push_back(golden);
            }
            for (const CheckResult& check : job.outcome.checks) {
                // The same check in another run is recognised by its line and description. The
                // line alone would not do, since checks without a place share one, and so may
                // several checks written on one line.
                auto line = std::find_if(lines.begin(), lines.end(), [&](const Line& known) {
                    return known.place.line == check.place.line && known.description == check.description;
                });
                if (line == lines.end())
                    line = lines.insert(lines.end(), Line{check.place, check.description, 0, {}, "", {}, {}, {}});
                // Each run overwrites the detail, so it is printed below only when a single run
                // stands behind the line.
                line->detail = check.detail;
                line->measure = check.measure;
                line->numbers.insert(line->numbers.end(), check.numbers.begin(), check.numbers.end());
                if (!check.value.empty()) ++line->values[check.value];
                if (check.passed) {
                    ++line->passed;
                    // The totals count results rather than report lines: 3 checks on 10 seeds add
                    // 30.
                    ++passed;
                } else {
                    line->failures.emplace_back(job.seed, check.detail);
                    ++failed;
                }
            }
        }
        for (const Line& line : lines) {
            const bool ok = line.failures.empty();
            std::string text = place_text(scenario, line.place) + " " + line.description;
            std::string detail;
            // The second condition covers a golden check in a sweep: it has one result however
            // many seeds ran, so it shows its own detail and not a count of seeds.
            if (runs == 1 || (line.passed + line.failures.size() == 1)) {
                detail = line.detail;
            } else if (ok) {
                detail = "on " + std::to_string(line.passed) + " seeds";
            } else {
                detail = "failed on " + std::to_string(line.failures.size()) + " of " +
                         std::to_string(line.passed + line.failures.size()) + " seeds (" + seed_list(line.failures) +
                         ")";
                // Failures on seeds 4, 5 and 9 out of 10 read "failed on 3 of 10 seeds (4, 5, 9);
                // seed 4: …; and 2 more seeds".
                for (std::size_t f = 0; f < line.failures.size() && f < seeds_shown; ++f)
                    detail += "; seed " + std::to_string(line.failures[f].first) + ": " + line.failures[f].second;
                if (line.failures.size() > seeds_shown)
                    detail += "; and " + std::to_string(line.failures.size() - seeds_shown) + " more seeds";
            }
            // A spread needs more than one result; for a single one the detail already tells what
            // happened.
            if (runs > 1 && line.passed + line.failures.size() > 1)
                if (const std::string measured = spread(line); !measured.empty()) detail += "; " + measured;
            out << (ok ? "PASS " : "FAIL ") << text << ": " << detail << '\n';
            junit.add(file, text, ok, detail);
        }
    }
    out << passed << " passed, " << failed << " failed\n";
    if (options.junit) {
        std::ofstream file(*options.junit, std::ios::binary | std::ios::trunc);
        file << junit.xml();
        // Closing flushes what is still buffered, so the test after it also sees a write that
        // fails at the very end, such as on a full disk. A failed open shows up there too.
        file.close();
        if (!file) {
            err << "outrider test: cannot write the JUnit report '" << options.junit->string() << "'\n";
            return exit_failure;
        }
    }
    return failed == 0 ? exit_ok : exit_failure;
}
