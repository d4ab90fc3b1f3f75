/*
 * Runs one scenario for the command line and turns its outcome into output and an exit code. The
 * scenario is read and checked first, so a mistake in it ends the command before a trace is begun.
 * The trace goes through the filter to one of two writers on `out`, while errors and failed checks
 * go to `err`.
 */
#include "app/scenario/ScenarioCommand.h"

#include "app/Cli.h"
#include "app/GameClasses.h"
#include "app/Interruption.h"
#include "app/scenario/RunSummary.h"
#include "app/scenario/ScenarioCheck.h"
#include "app/scenario/ScenarioRun.h"
#include "engine/binding/ClassRegistry.h"
#include "engine/binding/ContentError.h"
#include "engine/trace/TraceWriters.h"

int run_scenario_command(const ScenarioCommandOptions& options, std::ostream& out, std::ostream& err) {
    engine::ClassRegistry classes;
    register_game_classes(classes);
    std::optional<Scenario> scenario;
    try {
        scenario.emplace(read_checked_scenario(options.file, classes));
    } catch (const engine::ContentError& error) {
        err << error.what() << '\n';
        return exit_failure;
    }
    engine::JsonlTraceWriter jsonl(out);
    engine::TextTraceWriter text(out);
    RunSummary summary;
    ScenarioRunOptions run;
    // The filter sits only in front of the printing writer. The run's checks listen through a
    // writer of their own, so hiding an event cannot change a result.
    FilteredTraceWriter shown(options.jsonl ? static_cast<engine::TraceWriter&>(jsonl) : text, options.trace_filter);
    run.writer = &shown;
    run.record = options.record;
    run.seed = options.seed;
    // run_scenario creates the runtime itself, so the summary can attach only through this hook,
    // which is called after boot.
    if (options.summary) run.on_boot = [&summary](engine::Runtime& runtime) { summary.attach(runtime); };
    const InterruptGuard interruption;
    const ScenarioOutcome outcome = run_scenario(*scenario, classes, run);
    if (options.summary) summary.print(out);
    // Set only when the run could not start. A failure during the run arrives as a failed check
    // instead.
    if (outcome.error) {
        err << *outcome.error << '\n';
        return trace_written(out, err, "run", exit_failure);
    }
    // Checks of a run cut short would only list what it did not reach.
    if (outcome.interrupted) return trace_written(out, err, "run", exit_interrupted);
    int code = exit_ok;
    for (const CheckResult& check : outcome.checks) {
        if (check.passed) continue;
        err << "outrider run: " << options.file.string();
        if (check.place.line > 0) err << ':' << check.place.line;
        err << ": " << check.description << ": " << check.detail << '\n';
        code = exit_failure;
    }
    return trace_written(out, err, "run", code);
}
