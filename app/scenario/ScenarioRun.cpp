/*
 * Plays a scenario on a new runtime and judges the trace it gives. run_scenario loads the content,
 * checks the scenario, queues the timed inputs and attaches a Watcher before boot. As events
 * arrive, the Watcher queues the steps that waited for them and updates one Sighting per
 * expectation. Once the run is over, Watcher::finish must settle the open windows before the
 * sightings are read. Sightings, preferences and session metrics then become CheckResults, and
 * these decide the exit code in the last trace event.
 */
#include "app/scenario/ScenarioRun.h"

#include <algorithm>
#include <charconv>

#include "app/Cli.h"
#include "app/RunSteps.h"
#include "app/balance/BalanceReport.h"
#include "app/balance/PlayerModel.h"
#include "app/balance/Session.h"
#include "app/balance/SessionMetrics.h"
#include "app/scenario/NumberText.h"
#include "app/scenario/Recorder.h"
#include "app/scenario/ScenarioCheck.h"
#include "engine/binding/ContentError.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Time.h"
#include "engine/platform/AdNetworks.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/RuntimeOptions.h"
#include "engine/trace/TraceWriters.h"

namespace {

// Slack in seconds at the edges of windows, so that rounding in a clock's sum does not push an
// event out: with a window to 2 s, one at 2.0000000005 s still counts.
constexpr double window_tolerance = 1e-9;

std::string where(const Scenario& scenario, const ScenarioPlace& place) {
    return scenario.file.string() + ":" + std::to_string(place.line) + ":" + std::to_string(place.column) + ": ";
}

// "scene.loaded name=Inventory index=2 at 1.050 s (frame 21)"
std::string seen_at(const engine::TraceEvent& event, double now) {
    // Room for a sign, 27 digits, the point and three decimals, far more than the seconds of a run
    // need.
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, now, std::chars_format::fixed, 3).ptr;
    return describe_event(event) + " at " + std::string(buffer, end) + " s (frame " + std::to_string(event.frame) + ")";
}

// Reads `to` without a test, so it may be called only for an expectation whose window has an end.
// The paths for `since` rely on that as well.
std::string window_text(const Expectation& expectation) {
    return "window " + shortest_text(expectation.from) + "-" + shortest_text(*expectation.to) + " s";
}

// An event that opens a window of an expectation with `since`.
struct Anchor {
    double time = 0.0;
    std::string name;  // its event, as the message names it
    std::string seen;
};

// What the trace showed of one expectation.
struct Sighting {
    // Matches inside the window. It stays 0 with `since`, where the fields from `windows` on are
    // used instead.
    std::int64_t count = 0;
    std::string first;  // the first match in the window, with its time
    std::string other;  // the first event of that name outside the pattern or window, as a hint
    std::optional<double> came;  // when the first match came, in the window or not
    std::string came_seen;
    // With `since`: the windows opened, those still open, those that
    // failed and those the run ended in; the gaps measured.
    std::int64_t windows = 0;
    std::vector<Anchor> open;
    // For happens it grows when a window closes unanswered, for never when a match falls inside
    // one.
    std::int64_t failures = 0;
    std::string first_failure;
    // The first window an event that had to come missed, until the event comes after all.
    std::optional<Anchor> missed;
    std::int64_t undecided = 0;
    // Seconds from an opening event to the match that met its window, plus the late arrival for
    // the first window missed. These are the numbers the check reports.
    std::vector<double> gaps;
};

// Watches the trace: fires the steps that wait for an event, counts the
// events each expectation looks for, and hears of the steps the run ignored.
class Watcher final : public engine::TraceWriter, public engine::IgnoredInputListener {
public:
    // Keeps references to both arguments, so they must outlive the watcher. `sightings_` and
    // `due_` run parallel to the expectations and steps and share their indexes.
    Watcher(engine::Runtime& runtime, const Scenario& scenario) : runtime_(runtime), scenario_(scenario) {
        sightings_.resize(scenario.expectations.size());
        due_.resize(scenario.steps.size());
        for (std::size_t i = 0; i < scenario.steps.size(); ++i) {
            if (scenario.steps[i].after)
                waiting_.push_back(i);
            else
                due_[i] = scenario.steps[i].input.time;
        }
    }

    void write(const engine::TraceEvent& event) override {
        const double now = runtime_.time().unscaled_time();
        // A step leaves the list at its first matching event, whether or not its input could be
        // queued, so it fires at most once. Steps waiting for the same event fire in the order of
        // the scenario.
        std::erase_if(waiting_, [&](std::size_t index) {
            const ScenarioStep& step = scenario_.steps[index];
            if (!step.after->matches(event)) return false;
            // An event at 1.25 s with a wait of 0.5 makes the input due at 1.75 s. Taking the
            // later time keeps it from being queued behind the clock.
            const double due = std::max(now + step.wait, runtime_.time().unscaled_time());
            RunInput input = step.input;
            input.time = due;
            if (auto problem = queue_input(runtime_, input)) {
                problems_.push_back(where(scenario_, step.place) + *problem);
            } else {
                fired_.emplace_back(index, due);
                // Kept as the exact number that was queued, because ignored() finds its step by
                // comparing times for equality.
                due_[index] = due;
            }
            return true;
        });
        for (std::size_t i = 0; i < scenario_.expectations.size(); ++i) {
            const Expectation& expectation = scenario_.expectations[i];
            if (expectation.since) {
                watch_windows(expectation, sightings_[i], event, now);
                continue;
            }
            // Only events with the pattern's name go further, so the hint kept in `other` is a
            // near miss: the right event with other fields or at another time.
            if (expectation.kind == Expectation::Kind::pref || expectation.kind == Expectation::Kind::metric ||
                expectation.pattern.event != event.name)
                continue;
            Sighting& sighting = sightings_[i];
            // Both ends count as inside, and without `to` the window lasts until the run ends.
            const bool in_window = now + window_tolerance >= expectation.from &&
                                   (!expectation.to || now <= *expectation.to + window_tolerance);
            const bool matches = expectation.pattern.matches(event);
            // Recorded even outside the window, so that a late event can be reported with its time
            // instead of as absent.
            if (matches && !sighting.came) {
                sighting.came = now;
                sighting.came_seen = seen_at(event, now);
            }
            if (in_window && matches) {
                if (sighting.count++ == 0) sighting.first = seen_at(event, now);
            } else if (sighting.other.empty()) {
                sighting.other = seen_at(event, now);
            }
        }
    }

    // The input of a step the run did not perform: a failed check of its
    // own unless the step is optional.
    void ignored(engine::InputKind kind, double time, std::string_view text, std::string_view why) override {
        // Kind, text and due time together identify the step. An input that fits no step, such as
        // one of the scenario's plain inputs, is passed over without a check.
        for (std::size_t i = 0; i < scenario_.steps.size(); ++i) {
            const ScenarioStep& step = scenario_.steps[i];
            if (step.input.kind != kind || step.input.text != text || due_[i] != time) continue;
            due_[i].reset();  // one ignored input for one step, however many are alike
            // An optional step still ends the search, so its ignored input is not charged to
            // another step that looks the same.
            if (!step.optional)
                ignored_.push_back({step.place, step_label(i), false,
                                    "it was ignored at " + seconds_text(time) + " s: " + std::string(why) +
                                        " (a step that may be ignored says 'optional: true')"});
            return;
        }
    }

    // Once the run is over at unscaled time `end`: the windows that closed
    // since the last event are decided, the others the run ended in.
    void finish(double end) {
        for (std::size_t i = 0; i < scenario_.expectations.size(); ++i) {
            const Expectation& expectation = scenario_.expectations[i];
            if (!expectation.since) continue;
            Sighting& sighting = sightings_[i];
            // Closing at the end time comes first: a window that ran out after the last event is a
            // decided one, and only those left open are undecided.
            close_windows(expectation, sighting, end);
            sighting.undecided = static_cast<std::int64_t>(sighting.open.size());
            sighting.open.clear();
            // Still set only if the event never came after the first missed window. For a window
            // opened at 10 s in a run that ended at 30 s, the message says none came in the 20 s
            // up to the end.
            if (sighting.missed) {
                sighting.first_failure = "none came in the " + seconds_text(end - sighting.missed->time) +
                                         " s from the " + sighting.missed->name + " at " +
                                         seconds_text(sighting.missed->time) + " s to the end of the run; " +
                                         window_text(expectation) + " (" + sighting.missed->seen + ")";
                sighting.missed.reset();
            }
        }
    }

    const std::vector<Sighting>& sightings() const noexcept { return sightings_; }
    const std::vector<std::string>& problems() const noexcept { return problems_; }
    const std::vector<CheckResult>& ignored_steps() const noexcept { return ignored_; }
    const std::vector<std::size_t>& waiting() const noexcept { return waiting_; }
    // The steps whose event came, each with the time it was due.
    const std::vector<std::pair<std::size_t, double>>& fired() const noexcept { return fired_; }

    std::string step_label(std::size_t index) const {
        const ScenarioStep& step = scenario_.steps[index];
        return "step " + std::to_string(index + 1) + " " + std::string(engine::to_string(step.input.kind)) + " " +
               step.input.text;
    }

private:
    // Windows that ended before `now` are decided: an event that had to
    // come did not; one that must not come did not either.
    static void close_windows(const Expectation& expectation, Sighting& sighting, double now) {
        // A window closes only once its end has passed. Opened at 10 s with `to` 2, it is still
        // open for an event at 12 s, which may answer it, and closes at one at 12.5 s. For never,
        // closing this way is a success and counts nothing.
        std::erase_if(sighting.open, [&](const Anchor& anchor) {
            if (now <= anchor.time + *expectation.to + window_tolerance) return false;
            // Only the first failure is kept as `missed`; later ones just raise the count.
            if (expectation.kind == Expectation::Kind::happens && sighting.failures++ == 0) sighting.missed = anchor;
            return true;
        });
    }

    void watch_windows(const Expectation& expectation, Sighting& sighting, const engine::TraceEvent& event,
                       double now) {
        // The order matters: expired windows close, then the event answers open ones, and last it
        // may open its own. An event that matches both patterns therefore answers earlier windows
        // but not the one it opens.
        close_windows(expectation, sighting, now);
        if (expectation.pattern.matches(event)) {
            // The late arrival turns the first miss into a measured one: a window opened at 10 s
            // with `to` 2 and an event at 15 s give a gap of 5 s. The failure stands, only its
            // message becomes more exact.
            if (sighting.missed) {
                const double gap = now - sighting.missed->time;
                sighting.gaps.push_back(gap);
                sighting.first_failure = "came " + seconds_text(gap) + " s after the " + sighting.missed->name +
                                         " at " + seconds_text(sighting.missed->time) + " s; " +
                                         window_text(expectation) + " (" + seen_at(event, now) + ")";
                sighting.missed.reset();
            }
            // One match settles each open window that has reached `from`. With `from` 1 and
            // windows opened at 10 s and 11.5 s, a match at 12 s settles the first with a gap of 2
            // s and leaves the second, at 0.5 s, open. Removing a settled window also means that a
            // never window fails at most once.
            std::erase_if(sighting.open, [&](const Anchor& anchor) {
                const double gap = now - anchor.time;
                if (gap + window_tolerance < expectation.from) return false;
                sighting.gaps.push_back(gap);
                if (expectation.kind == Expectation::Kind::never && sighting.failures++ == 0)
                    sighting.first_failure = "came " + seconds_text(gap) + " s after the " + anchor.name + " at " +
                                             seconds_text(anchor.time) + " s; " + window_text(expectation) +
                                             " (" + seen_at(event, now) + ")";
                return true;
            });
        }
        if (expectation.since->matches(event)) {
            ++sighting.windows;
            sighting.open.push_back({now, std::string(event.name), seen_at(event, now)});
        }
    }

    engine::Runtime& runtime_;
    const Scenario& scenario_;
    std::vector<std::size_t> waiting_;  // steps whose event has not come
    std::vector<std::optional<double>> due_;  // when each step's input is due, once known
    std::vector<std::pair<std::size_t, double>> fired_;
    std::vector<Sighting> sightings_;
    std::vector<std::string> problems_;
    std::vector<CheckResult> ignored_;
};

// Expects a sighting that Watcher::finish has settled; before that, `undecided` and the text of a
// missed window are not filled in.
CheckResult check_events(const Expectation& expectation, const Sighting& sighting) {
    CheckResult result{expectation.place, expectation.describe(), false, ""};
    if (expectation.since) {
        result.measure = Measure::gap;
        result.numbers = sighting.gaps;
        // With 5 windows opened and 1 still open at the end, 4 are decided. Having no window at
        // all fails the check, since nothing was tested, but windows that were merely cut off by
        // the end do not.
        const std::int64_t decided = sighting.windows - sighting.undecided;
        result.passed = sighting.windows > 0 && sighting.failures == 0;
        if (sighting.windows == 0)
            result.detail = "expected at least one " + expectation.since->describe() + " to count from, got none";
        else if (sighting.failures > 0)
            result.detail = "failed for " + std::to_string(sighting.failures) + " of " + std::to_string(decided) +
                            ", the first: " + sighting.first_failure;
        else
            result.detail = "held for " + std::to_string(decided) + " of " + std::to_string(decided);
        if (sighting.undecided > 0)
            result.detail += " (" + std::to_string(sighting.undecided) + " more still open when the run ended)";
        return result;
    }
    const std::string hint =
        sighting.other.empty() ? "" : " (the first other " + expectation.pattern.event + ": " + sighting.other + ")";
    switch (expectation.kind) {
        case Expectation::Kind::happens:
            result.passed = sighting.count > 0;
            // The time of the first match is reported as a number even when it lies outside the
            // window, so a failed check still shows how far off it was.
            if (sighting.came) {
                result.measure = Measure::gap;
                result.numbers = {*sighting.came};
            }
            if (result.passed)
                result.detail = sighting.first;
            else if (sighting.came && expectation.to)
                result.detail = "came at " + seconds_text(*sighting.came) + " s; " + window_text(expectation) + " (" +
                                sighting.came_seen + ")";
            else
                result.detail = "expected it, got none" + hint;
            break;
        case Expectation::Kind::never:
            result.passed = sighting.count == 0;
            if (sighting.came) {
                result.measure = Measure::gap;
                result.numbers = {*sighting.came};
            }
            result.detail = result.passed ? "none" : "expected none, got " + sighting.first;
            break;
        case Expectation::Kind::count: {
            result.measure = Measure::count;
            result.numbers = {static_cast<double>(sighting.count)};
            result.passed =
                sighting.count >= expectation.min && (!expectation.max || sighting.count <= *expectation.max);
            result.detail = "got " + std::to_string(sighting.count);
            if (!result.passed) {
                // With a count of 1, a minimum of 2 reads "expected 2 or more, got 1"; a maximum
                // of 4 makes it "2 to 4", and a maximum equal to the minimum just "2".
                result.detail =
                    "expected " + std::to_string(expectation.min) +
                    (expectation.max
                         ? (*expectation.max == expectation.min ? "" : " to " + std::to_string(*expectation.max))
                         : " or more") +
                    ", " + result.detail;
                if (sighting.count > 0)
                    result.detail += ", the first " + sighting.first;
                else
                    result.detail += hint;
            }
            break;
        }
        // run_scenario sends these kinds to check_pref and check_metric, so they are listed only
        // to complete the switch.
        case Expectation::Kind::pref:
        case Expectation::Kind::metric:
            break;
    }
    return result;
}

// Takes one value of the metric from each session and tests their spread against the range. Values
// of 0.4, 0.9 and 3 over the median give 0.9, which passes between 0.5 and 2. Both lookups are
// read without a test, so the metric and `over` must be known names, and `sessions` must not be
// empty.
CheckResult check_metric(const Expectation& expectation, const std::vector<SessionResult>& sessions) {
    CheckResult result{expectation.place, expectation.describe(), false, ""};
    std::vector<double> values;
    for (const SessionResult& session : sessions) values.push_back(*session_metric(session, expectation.metric));
    const double value = *spread_of(values).over(expectation.over);
    result.passed = value >= expectation.low - 1e-9 && value <= expectation.high + 1e-9;
    result.detail = (result.passed ? "" : "got ") + shortest_text(value) + " over " +
                    std::to_string(sessions.size()) + (sessions.size() == 1 ? " session" : " sessions");
    return result;
}

CheckResult check_pref(const Expectation& expectation, const engine::Prefs& prefs) {
    CheckResult result{expectation.place, expectation.describe(), false, ""};
    const auto& entries = prefs.entries();
    const auto found = entries.find(expectation.pref);
    if (found == entries.end()) {
        result.detail = "expected it set, got no such key";
        return result;
    }
    // The type is part of the comparison: the int 1 does not equal the string "1".
    result.passed = found->second == expectation.value;
    const auto* number = std::get_if<std::int32_t>(&found->second);
    const std::string got = number ? std::to_string(*number) : "\"" + std::get<std::string>(found->second) + "\"";
    result.measure = Measure::value;
    result.value = got;
    if (number) result.numbers = {static_cast<double>(*number)};
    result.detail = result.passed ? got : "got " + got;
    // Names the type only when it is what differs, since the two values may otherwise look nearly
    // alike in the message.
    if (!result.passed && found->second.index() != expectation.value.index())
        result.detail += number ? " (an int)" : " (a string)";
    return result;
}

}  // namespace

// A problem found before boot returns early in `outcome.error`, with no checks. From boot on,
// failures are caught and become failed checks, so the trace still gets its end event and the
// writers are detached.
ScenarioOutcome run_scenario(const Scenario& scenario, const engine::ClassRegistry& classes,
                             const ScenarioRunOptions& options) {
    ScenarioOutcome outcome;
    std::optional<engine::ContentLibrary> content;
    try {
        content.emplace(scenario.content, classes);
    } catch (const engine::ContentError& error) {
        outcome.error = error.what();
        return outcome;
    }
    // The seed of a sweep, and a player profile plays with the autopilot.
    engine::RuntimeOptions started = runtime_options(scenario);
    started.seed = options.seed.value_or(scenario.seed);
    started.autopilot = scenario.autopilot || scenario.player.has_value();
    const bool has_metrics = std::any_of(scenario.expectations.begin(), scenario.expectations.end(),
                                         [](const Expectation& e) { return e.kind == Expectation::Kind::metric; });
    std::optional<ItemCatalogue> catalogue;
    if (has_metrics) catalogue = read_item_catalogue(*content);
    // Both outlive the runtime they step with.
    std::optional<PlayerModel> player;
    std::optional<SessionMetrics> metrics;
    engine::Runtime runtime(*content, started);

    engine::ContentErrors mistakes;
    // Done here as well, so the run does not depend on its caller having checked the scenario. The
    // inputs are tried on a separate object and leave nothing queued on this runtime.
    check_scenario(scenario, runtime, mistakes);
    try {
        mistakes.throw_if_any();
    } catch (const engine::ContentError& error) {
        outcome.error = error.what();
        return outcome;
    }
    // The profile's networks first: the scenario's own settings go over them.
    if (scenario.player)
        for (const std::string& setting : scenario.player->ads) runtime.ads().configure(setting);
    for (const std::string& setting : scenario.ads) runtime.ads().configure(setting);
    for (const RunInput& input : scenario.inputs)
        if (auto problem = queue_input(runtime, input)) {
            outcome.error = *problem;
            return outcome;
        }
    // Checked above: each is queued.
    for (const ScenarioStep& step : scenario.steps)
        if (step.input.time) queue_input(runtime, step.input);

    Watcher watcher(runtime, scenario);
    engine::RecordingTraceWriter kept;
    // Attached before boot, so events of the boot itself can fire steps and count for
    // expectations.
    runtime.trace().add_writer(watcher);
    runtime.input().set_ignored_listener(&watcher);
    if (options.keep_trace) runtime.trace().add_writer(kept);
    if (options.writer != nullptr) runtime.trace().add_writer(*options.writer);

    std::optional<std::string> failure;
    // Stays `error` if an exception leaves the block below before the run returns its own reason.
    engine::RunEnd end = engine::RunEnd::error;
    double ended_at = 0.0;
    try {
        runtime.boot(scenario.scene);
        write_preferences(runtime, scenario.prefs);
        RecordingSetup setup;
        setup.content = scenario.content;
        setup.scene = scenario.scene;
        // The recording gets the seed really used, which may come from the options, and below it
        // the ad settings in the order they were applied: the profile's, then the scenario's.
        setup.seed = started.seed;
        if (scenario.player) setup.ads = scenario.player->ads;
        setup.ads.insert(setup.ads.end(), scenario.ads.begin(), scenario.ads.end());
        Recorder* recorder = start_recorder(runtime, options.record, std::move(setup));
        if (has_metrics) metrics.emplace(runtime, *catalogue);
        if (scenario.player) player.emplace(runtime, *scenario.player, started.seed);
        // Called after the preferences, recorder, metrics and player are in place, and before the
        // first step of the run.
        if (options.on_boot) options.on_boot(runtime);
        end = run_to_end(runtime, recorder, scenario.seconds, scenario.frames);
        outcome.interrupted = end == engine::RunEnd::interrupted;
        ended_at = runtime.time().unscaled_time();
        watcher.finish(ended_at);
        // A run can also fail without throwing, so the runtime is asked as well.
        failure = runtime.failure();
    } catch (const std::exception& error) {
        failure = error.what();
    }
    // The runtime was created before the watcher and so outlives it; the pointer must be cleared
    // before the watcher is destroyed.
    runtime.input().set_ignored_listener(nullptr);
    // The text of these problems already starts with file, line and column, so the place is left
    // empty and is not printed twice.
    for (const std::string& problem : watcher.problems()) outcome.checks.push_back({{}, "a step", false, problem});
    for (const CheckResult& step : watcher.ignored_steps()) outcome.checks.push_back(step);
    for (const std::size_t index : watcher.waiting()) {
        const ScenarioStep& step = scenario.steps[index];
        outcome.checks.push_back(
            {step.place, "step " + std::to_string(index + 1) + " after " + step.after->describe(), false,
             "its event never came, so it did not " + std::string(engine::to_string(step.input.kind))});
    }
    const auto ended_before = "the run ended at " + shortest_text(ended_at) + " s, before it";
    for (std::size_t i = 0; i < scenario.steps.size(); ++i) {
        const ScenarioStep& step = scenario.steps[i];
        const std::optional<double>& at = step.input.time;
        // A timed step the run never reached fails: at 12 s in a run of 10 s, for example. One due
        // exactly at the end does not.
        if (at && *at > ended_at + window_tolerance)
            outcome.checks.push_back({step.place, "step " + std::to_string(i + 1) + " at " + shortest_text(*at) + " s",
                                      false, ended_before});
    }
    for (const auto& [index, due] : watcher.fired()) {
        const ScenarioStep& step = scenario.steps[index];
        // The event came, but too late for the wait: seen at 9.5 s with a wait of 1, the input was
        // due at 10.5 s, after a run of 10 s.
        if (due > ended_at + window_tolerance)
            outcome.checks.push_back({step.place,
                                      "step " + std::to_string(index + 1) + " after " + step.after->describe(), false,
                                      ended_before + " (due at " + shortest_text(due) + " s)"});
    }
    std::vector<SessionResult> sessions;
    if (has_metrics && !failure) {
        // The run just played is the first session. The profile is read without a test, so a
        // scenario with metric expectations must have a player.
        sessions.push_back(metrics->finish(scenario.player->name, started.seed));
        try {
            // With 3 sessions and seed 7, this run used 7 and the loop plays 8 and 9.
            for (std::uint32_t i = 1; i < scenario.sessions; ++i) {
                SessionSetup setup;
                setup.content = &*content;
                setup.catalogue = &*catalogue;
                setup.profile = &*scenario.player;
                setup.seed = started.seed + i;
                // Gives the other sessions the length this run really had, so that their numbers
                // compare: 90 s become 1.5 minutes.
                setup.minutes = ended_at / 60.0;
                sessions.push_back(run_session(setup));
            }
        } catch (const std::exception& error) {
            // Sessions finished before the exception are kept and the metrics are still checked
            // over them, while the failure adds a failed check of its own.
            failure = error.what();
        }
    }
    if (failure) outcome.checks.push_back({{}, "the run", false, "it failed: " + *failure});
    for (std::size_t i = 0; i < scenario.expectations.size(); ++i) {
        const Expectation& expectation = scenario.expectations[i];
        if (expectation.kind == Expectation::Kind::metric) {
            // Empty when the run itself failed; the failed check for the run already tells of
            // that.
            if (!sessions.empty()) outcome.checks.push_back(check_metric(expectation, sessions));
            continue;
        }
        outcome.checks.push_back(expectation.kind == Expectation::Kind::pref
                                     ? check_pref(expectation, runtime.prefs())
                                     : check_events(expectation, watcher.sightings()[i]));
    }
    // The trace ends with the exit code the scenario's checks give the command.
    const bool passed =
        std::all_of(outcome.checks.begin(), outcome.checks.end(), [](const CheckResult& check) { return check.passed; });
    const int code = outcome.interrupted ? exit_interrupted : passed ? exit_ok : exit_failure;
    // Emitted while the writers are still attached, so it reaches the kept and printed traces. The
    // checks are already made, so this event cannot change them.
    runtime.trace().emit("end", {{"reason", engine::to_string(end)}, {"exit", std::int64_t{code}}});
    // The watcher and `kept` are locals of this function and must be detached before they go.
    runtime.trace().remove_writer(watcher);
    if (options.keep_trace) runtime.trace().remove_writer(kept);
    if (options.writer != nullptr) runtime.trace().remove_writer(*options.writer);
    if (options.keep_trace) outcome.trace = kept.lines();
    return outcome;
}
